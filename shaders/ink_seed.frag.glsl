#version 410 core
// ink_seed: marks the texels on the letter boundary of the coverage mask with the point of the
// boundary nearest to them.
// Uniforms: uMask (coverage mask, R coverage; a texel is inside when R >= 0.5).
// Drawn as a full-screen triangle into a target of the mask's size (one fragment per texel).
// Output: for a texel whose inside test differs from one of its four neighbours (neighbours
// clamped to the edge), the boundary point in mask pixels (y up), within one texel of the texel's
// centre; else the no-seed pair (-1e6, -1e6). Both the last inside and the first outside texel
// become seeds.
// The glyph pass draws coverage as a ramp one pixel wide across the outline, R = 0.5 + t where t
// is the signed distance (px, positive inside) of the texel centre from the outline, so every
// texel strictly between 0 and 1 tells exactly how far the outline is. A saturated seed takes it
// from its differing neighbours, carried along the outline normal (the Sobel gradient of R); with
// none of those either (hard-edged masks) the boundary lies half a texel away.

uniform sampler2D uMask;

out vec4 fragColor;

float coverageAt(ivec2 q, ivec2 size) {
  return texelFetch(uMask, clamp(q, ivec2(0), size - 1), 0).r;
}

void main() {
  ivec2 size = textureSize(uMask, 0);
  ivec2 p = ivec2(gl_FragCoord.xy);
  float cov[9];  // 3 x 3 neighbourhood, row by row from the bottom left
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) cov[(j + 1) * 3 + i + 1] = coverageAt(p + ivec2(i, j), size);
  }
  bool inside = cov[4] >= 0.5;
  bool right = (cov[5] >= 0.5) != inside;
  bool left = (cov[3] >= 0.5) != inside;
  bool up = (cov[7] >= 0.5) != inside;
  bool down = (cov[1] >= 0.5) != inside;
  if (!(right || left || up || down)) {
    fragColor = vec4(-1e6, -1e6, 0.0, 1.0);
    return;
  }

  // Sobel gradient of the coverage; the outward normal is its negative (toward lower coverage).
  vec2 grad = vec2(cov[2] + 2.0 * cov[5] + cov[8] - cov[0] - 2.0 * cov[3] - cov[6],
                   cov[6] + 2.0 * cov[7] + cov[8] - cov[0] - 2.0 * cov[1] - cov[2]);
  if (dot(grad, grad) < 1e-6) {
    // A symmetric neighbourhood (one-texel strokes and gaps): the normal points to the differing
    // sides, else to the first of them, so the boundary never falls on the texel's own centre.
    // grad stands in for the gradient: minus the outward normal.
    vec2 across = vec2(float(right) - float(left), float(up) - float(down));
    if (dot(across, across) < 0.5) {
      across = right ? vec2(1.0, 0.0) : left ? vec2(-1.0, 0.0) : up ? vec2(0.0, 1.0) : vec2(0.0, -1.0);
    }
    grad = inside ? -across : across;
  }
  vec2 outward = -normalize(grad);

  // Signed distance of this texel's centre from the outline, px, positive outside: its own
  // coverage tells it exactly inside the ramp; else the differing neighbours' coverage, carried
  // along the normal, does.
  float outDist = 0.5 - cov[4];
  if (cov[4] <= 0.002 || cov[4] >= 0.998) {
    float sum = 0.0;
    float count = 0.0;
    ivec2 dirs[4] = ivec2[4](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1));
    bool differs[4] = bool[4](right, left, up, down);
    for (int k = 0; k < 4; ++k) {
      float nbCov = cov[(dirs[k].y + 1) * 3 + dirs[k].x + 1];
      if (differs[k] && nbCov > 0.002 && nbCov < 0.998) {
        sum += (0.5 - nbCov) - dot(outward, vec2(dirs[k]));
        count += 1.0;
      }
    }
    outDist = count > 0.0 ? sum / count : 0.0;
    // A saturated texel lies at least half a pixel from the outline, at most one pixel from a
    // differing neighbour.
    outDist = inside ? clamp(outDist, -1.0, -0.5) : clamp(outDist, 0.5, 1.0);
  }
  fragColor = vec4(vec2(p) + 0.5 - outward * outDist, 0.0, 1.0);
}
