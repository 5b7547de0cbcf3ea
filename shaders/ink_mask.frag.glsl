#version 410 core
//#include common
//#include msdf
// ink_mask: one glyph's coverage into the coverage mask, drawn with the glyph vertex shader and
// blending ADD (colour) / MAX (alpha) with ONE, ONE.
// Inputs: vAtlas (atlas uv), vScreen, vA, vB (x = line id: 0.25 Line 1, 0.75 Line 2).
// Uniforms: those of the MSDF library (uAtlas, uAtlasSize, uPxRange).
// Output: R = coverage 0..1 (summed by the blend), G = B = 0, A = the line id where the glyph
// covers the pixel by more than 0.002, else 0 (the largest id wins by the blend).

in vec2 vAtlas;
in vec2 vScreen;
in vec4 vA;
in vec4 vB;

out vec4 fragColor;

void main() {
  float coverage = msdfCoverage(vAtlas, 0.0);
  fragColor = vec4(coverage, 0.0, 0.0, coverage > 0.002 ? vB.x : 0.0);
}
