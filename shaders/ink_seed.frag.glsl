#version 410 core
// ink_seed: marks the texels on the letter boundary of the coverage mask.
// Uniforms: uMask (coverage mask, R coverage; a texel is inside when R >= 0.5).
// Drawn as a full-screen triangle into a target of the mask's size (one fragment per texel).
// Output: (x + 0.5, y + 0.5) of the texel's centre in mask pixels (y up) for a texel whose inside
// test differs from one of its four neighbours (neighbours clamped to the edge), else the no-seed
// pair (-1e6, -1e6). Both the last inside and the first outside texel become seeds.

uniform sampler2D uMask;

out vec4 fragColor;

bool insideAt(ivec2 q, ivec2 size) {
  return texelFetch(uMask, clamp(q, ivec2(0), size - 1), 0).r >= 0.5;
}

void main() {
  ivec2 size = textureSize(uMask, 0);
  ivec2 p = ivec2(gl_FragCoord.xy);
  bool inside = insideAt(p, size);
  bool edge = insideAt(p + ivec2(1, 0), size) != inside || insideAt(p - ivec2(1, 0), size) != inside ||
              insideAt(p + ivec2(0, 1), size) != inside || insideAt(p - ivec2(0, 1), size) != inside;
  fragColor = edge ? vec4(vec2(p) + 0.5, 0.0, 1.0) : vec4(-1e6, -1e6, 0.0, 1.0);
}
