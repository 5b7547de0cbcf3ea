#version 410 core
// ink_sdf: the letter distance field from the flooded seeds and the coverage mask.
// Uniforms: uSeeds (final seed texture, RG = nearest boundary point in mask pixels, y up),
// uMask (coverage mask: R coverage, A line id 0.25 / 0.75), uMaskH (mask height in pixels),
// uFarPx (mask px: distances are held at most this; a flood started short of the whole mask
// leaves far texels without a seed, and they hold it too).
// Drawn as a full-screen triangle into a target of the mask's size.
// Output: R = signed distance to the letter boundary in frame heights (mask pixels / uMaskH),
// negative inside the letters; G = line id of the letter at the nearest boundary point (0 when
// there is none). Without any seed the distance is uFarPx (1e4 - 0.5 pixels for a whole flood).

uniform sampler2D uSeeds;
uniform sampler2D uMask;
uniform float uMaskH;
uniform float uFarPx;

out vec4 fragColor;

// Returns the line id of the letter texels around a boundary point: the largest id of the inside
// texels of the 3 x 3 block at the point (outside texels carry no reliable id, often 0), else the
// id of the point's own texel where it has any coverage, else 0.
float lineIdAt(vec2 point) {
  ivec2 size = textureSize(uMask, 0);
  ivec2 centre = clamp(ivec2(floor(point)), ivec2(0), size - 1);
  float id = -1.0;
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      vec4 mask = texelFetch(uMask, clamp(centre + ivec2(i, j), ivec2(0), size - 1), 0);
      if (mask.r >= 0.5) id = max(id, mask.a);
    }
  }
  if (id >= 0.0) return id;
  vec4 own = texelFetch(uMask, centre, 0);
  return own.r > 0.01 ? own.a : 0.0;
}

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec2 seed = texelFetch(uSeeds, p, 0).xy;
  vec4 mask = texelFetch(uMask, p, 0);
  bool hasSeed = seed.x > -1e5;
  float dist = hasSeed ? min(length(seed - (vec2(p) + 0.5)), uFarPx) : uFarPx;
  float signedDist = mask.r >= 0.5 ? -dist : dist;
  float lineId = hasSeed ? lineIdAt(seed) : 0.0;
  fragColor = vec4(signedDist / uMaskH, lineId, 0.0, 1.0);
}
