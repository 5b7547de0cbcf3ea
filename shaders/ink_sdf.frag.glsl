#version 410 core
// ink_sdf: the letter distance field from the flooded seeds and the coverage mask.
// Uniforms: uSeeds (final seed texture, RG = nearest boundary texel centre in mask pixels),
// uMask (coverage mask: R coverage, A line id 0.25 / 0.75), uMaskH (mask height in pixels).
// Drawn as a full-screen triangle into a target of the mask's size.
// Output: R = signed distance to the letter boundary in frame heights (mask pixels / uMaskH),
// negative inside the letters; G = line id of the nearest boundary texel (0 when it has no
// coverage). Without any seed the distance is 1e4 - 0.5 pixels.

uniform sampler2D uSeeds;
uniform sampler2D uMask;
uniform float uMaskH;

out vec4 fragColor;

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec2 seed = texelFetch(uSeeds, p, 0).xy;
  vec4 m = texelFetch(uMask, p, 0);
  bool hasSeed = seed.x > -1e5;
  float d = hasSeed ? length(seed - (vec2(p) + 0.5)) : 1e4;
  // The boundary lies half a texel inside the seed texels.
  d = max(d - 0.5, 0.0);
  float sd = m.r >= 0.5 ? -d : d;
  float lineId = 0.0;
  if (hasSeed) {
    vec4 atSeed = texelFetch(uMask, ivec2(seed), 0);
    lineId = atSeed.r > 0.01 ? atSeed.a : 0.0;
  }
  fragColor = vec4(sd / uMaskH, lineId, 0.0, 1.0);
}
