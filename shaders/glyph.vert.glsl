#version 410 core
// Glyph vertex shader: places the glyph mesh's quads on the coverage mask.
// Attributes: aPosUV (x, y in mask px, origin bottom-left, y up; z, w atlas texture coordinates),
// aA (per-glyph data: code point position in its line), aB (per-glyph data: x = line id).
// Uniforms: uViewport (mask size, px).
// Outputs: vAtlas (atlas uv), vScreen (0..1 across the target, y up), vA, vB unchanged.

layout(location = 0) in vec4 aPosUV;
layout(location = 1) in vec4 aA;
layout(location = 2) in vec4 aB;

uniform vec2 uViewport;

out vec2 vAtlas;
out vec2 vScreen;
out vec4 vA;
out vec4 vB;

void main() {
  vAtlas = aPosUV.zw;
  vScreen = aPosUV.xy / uViewport;
  vA = aA;
  vB = aB;
  gl_Position = vec4(vScreen * 2.0 - 1.0, 0.0, 1.0);
}
