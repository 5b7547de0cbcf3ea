
// MSDF library: anti-aliased glyph coverage from a multi-channel signed distance atlas whose RGB
// hold the multi-channel field and whose A holds the true signed distance (0.5 on the outline,
// positive inside, one unit of value = uPxRange atlas pixels).
// Uniforms: uAtlas (the atlas, mipmapped), uAtlasSize (atlas size, px), uPxRange (distance range,
// atlas px). Needs the common library before it (median3).
// Distances are returned in screen pixels of the fragment being shaded, positive inside.

uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
uniform float uPxRange;

// Returns the distance range in screen pixels at uv, never less than one pixel, so a strongly
// minified glyph still gets a one-pixel anti-aliasing band.
float msdfScreenRange(vec2 uv) {
  vec2 unitRange = vec2(uPxRange) / uAtlasSize;
  vec2 screenTexSize = vec2(1.0) / max(fwidth(uv), vec2(1e-7));
  return max(0.5 * dot(unitRange, screenTexSize), 1.0);
}

// Samples the atlas once: sdPx from the median of the RGB field, trueSdPx from alpha, both in
// screen pixels, positive inside.
void msdfSample(vec2 uv, out float sdPx, out float trueSdPx) {
  vec4 texel = texture(uAtlas, uv);
  float screenRange = msdfScreenRange(uv);
  sdPx = (median3(texel.rgb) - 0.5) * screenRange;
  trueSdPx = (texel.a - 0.5) * screenRange;
}

// Returns the glyph coverage of the fragment (0..1); bias (screen px) grows the outline. Inside
// the anti-aliasing band the median never differs from the true distance by a pixel, so a larger
// difference is an edge-colouring artefact and the true distance is used instead.
float msdfCoverage(vec2 uv, float bias) {
  float sdPx;
  float trueSdPx;
  msdfSample(uv, sdPx, trueSdPx);
  if (abs(sdPx - trueSdPx) > 1.0) sdPx = trueSdPx;
  return clamp(sdPx + bias + 0.5, 0.0, 1.0);
}
