// The coverage-mask pass: draws the glyph mesh with "ink_mask" into the bound, cleared coverage
// mask. R receives the summed coverage of all glyphs (clamped by the RGBA8 target, so touching
// letters leave no seam), A the largest line id among the glyphs covering the pixel.
#pragma once

namespace fx {

class FontAtlas;
class GlState;
class GlyphMesh;
class ShaderProgram;

// Uploads the mesh and draws it with the atlas on unit 0 and blending ADD (colour) / MAX (alpha)
// with ONE, ONE, both through the tracker; leaves blending off with ADD and ONE, ZERO. The caller
// has bound the coverage mask with a maskW x maskH viewport (px).
void drawCoverageMask(GlState& gl, ShaderProgram& inkMask, GlyphMesh& mesh, const FontAtlas& atlas,
                      int maskW, int maskH);

}  // namespace fx
