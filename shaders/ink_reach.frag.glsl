#version 410 core
// ink_reach: one vertical min-plus propagation pass of the column distances.
// Uniforms: uSrc (previous result, distances in mask pixels), uStep (step in texels),
// uBelow (per channel: > 0.5 measures downwards, toward row 0, else upwards).
// Drawn as a full-screen triangle into a target of the source's size. A neighbour beyond the
// texture counts as 60000, so a step of at least the height copies the source unchanged.

uniform sampler2D uSrc;
uniform int uStep;
uniform vec4 uBelow;

out vec4 fragColor;

const vec4 kBeyond = vec4(60000.0);

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  int h = textureSize(uSrc, 0).y;
  float s = float(uStep);
  vec4 v = texelFetch(uSrc, p, 0);
  vec4 lo = kBeyond;
  if (p.y - uStep >= 0) lo = texelFetch(uSrc, ivec2(p.x, p.y - uStep), 0) + s;
  vec4 hi = kBeyond;
  if (p.y + uStep < h) hi = texelFetch(uSrc, ivec2(p.x, p.y + uStep), 0) + s;
  // Exact per-channel selection: a blend with the 60000 sentinel would lose precision.
  vec4 n = mix(hi, lo, greaterThan(uBelow, vec4(0.5)));
  fragColor = min(v, n);
}
