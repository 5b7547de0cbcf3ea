#version 410 core
// ink_reach0: initial column distances for the reach texture (uMode 0) or the depth texture
// (any other uMode), before the vertical propagation passes.
// Uniforms: uMask (coverage mask: R coverage, inside when R >= 0.5; A line id 0.25 / 0.75),
// uMode (0 reach, 1 depth).
// Drawn as a full-screen triangle into a target of the mask's size. Distances in mask pixels;
// 30000 stands for "no letter in this direction".
// Reach: R, B = 0 on Line 1 letter texels, G, A = 0 on Line 2 letter texels, 30000 elsewhere.
// Depth: R, G = 30000 inside the letters and 0 outside; B = 0, A = 1.

uniform sampler2D uMask;
uniform int uMode;

out vec4 fragColor;

const float kFar = 30000.0;

void main() {
  vec4 mask = texelFetch(uMask, ivec2(gl_FragCoord.xy), 0);
  bool inside = mask.r >= 0.5;
  float lineId = mask.r > 0.01 ? mask.a : 0.0;
  bool line1 = inside && lineId < 0.5;
  bool line2 = inside && lineId >= 0.5;
  if (uMode == 0) {
    float reach1 = line1 ? 0.0 : kFar;
    float reach2 = line2 ? 0.0 : kFar;
    fragColor = vec4(reach1, reach2, reach1, reach2);
  } else {
    float depth = inside ? kFar : 0.0;
    fragColor = vec4(depth, depth, 0.0, 1.0);
  }
}
