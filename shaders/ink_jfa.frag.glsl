#version 410 core
// ink_jfa: one jump-flooding pass; every texel keeps the nearest of the seeds found at its own
// position and at the eight positions uStep texels away.
// Uniforms: uSeeds (seed texture: RG = seed centre in mask pixels, y up; x < -1e5 means no seed),
// uStep (step in texels).
// Drawn as a full-screen triangle into the other seed texture, of the same size.
// Ties keep the first candidate in the order bottom row to top row, left to right, because only a
// strictly smaller squared distance replaces the best so far.

uniform sampler2D uSeeds;
uniform int uStep;

out vec4 fragColor;

void main() {
  ivec2 size = textureSize(uSeeds, 0);
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec2 centre = vec2(p) + 0.5;
  vec2 best = vec2(-1e6);
  float bestDist = 1e30;
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      ivec2 q = p + ivec2(i, j) * uStep;
      if (q.x < 0 || q.y < 0 || q.x >= size.x || q.y >= size.y) continue;
      vec2 seed = texelFetch(uSeeds, q, 0).xy;
      if (seed.x < -1e5) continue;
      vec2 toSeed = seed - centre;
      float dist = dot(toSeed, toSeed);
      if (dist < bestDist) {
        best = seed;
        bestDist = dist;
      }
    }
  }
  fragColor = vec4(best, 0.0, 1.0);
}
