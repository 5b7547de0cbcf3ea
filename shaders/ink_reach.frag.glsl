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
  int height = textureSize(uSrc, 0).y;
  float stepTexels = float(uStep);
  vec4 own = texelFetch(uSrc, p, 0);
  vec4 fromBelow = kBeyond;
  if (p.y - uStep >= 0) {
    fromBelow = texelFetch(uSrc, ivec2(p.x, p.y - uStep), 0) + stepTexels;
  }
  vec4 fromAbove = kBeyond;
  if (p.y + uStep < height) {
    fromAbove = texelFetch(uSrc, ivec2(p.x, p.y + uStep), 0) + stepTexels;
  }
  // Exact per-channel selection: a blend with the 60000 sentinel would lose precision.
  vec4 neighbour = mix(fromAbove, fromBelow, greaterThan(uBelow, vec4(0.5)));
  fragColor = min(own, neighbour);
}
