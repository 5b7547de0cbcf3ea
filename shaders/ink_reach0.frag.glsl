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
  vec4 m = texelFetch(uMask, ivec2(gl_FragCoord.xy), 0);
  bool inside = m.r >= 0.5;
  float lineId = m.r > 0.01 ? m.a : 0.0;
  bool line1 = inside && lineId < 0.5;
  bool line2 = inside && lineId >= 0.5;
  if (uMode == 0) {
    float r1 = line1 ? 0.0 : kFar;
    float r2 = line2 ? 0.0 : kFar;
    fragColor = vec4(r1, r2, r1, r2);
  } else {
    float d = inside ? kFar : 0.0;
    fragColor = vec4(d, d, 0.0, 1.0);
  }
}
