#include "text/coverage_mask.h"

#include "gl/gl_state.h"
#include "gl/shader_program.h"
#include "text/font_atlas.h"
#include "text/glyph_mesh.h"

namespace fx {

void drawCoverageMask(GlState& gl, ShaderProgram& inkMask, GlyphMesh& mesh, const FontAtlas& atlas,
                      int maskW, int maskH) {
  mesh.upload();
  inkMask.use();
  gl.bindTexture(0, atlas.texture.name, GL_TEXTURE_2D);

  if (const GLint loc = inkMask.uniformLocation("uAtlas"); loc >= 0) glUniform1i(loc, 0);
  if (const GLint loc = inkMask.uniformLocation("uViewport"); loc >= 0) {
    glUniform2f(loc, static_cast<float>(maskW), static_cast<float>(maskH));
  }
  if (const GLint loc = inkMask.uniformLocation("uAtlasSize"); loc >= 0) {
    glUniform2f(loc, static_cast<float>(atlas.face.width), static_cast<float>(atlas.face.height));
  }
  if (const GLint loc = inkMask.uniformLocation("uPxRange"); loc >= 0) {
    glUniform1f(loc, atlas.face.pxRange);
  }

  // Coverage adds up where glyph boxes overlap (no seam between touching letters); the line id
  // keeps the largest value, so Line 2 wins where the lines overlap.
  gl.blendSumColorMaxAlpha();
  mesh.draw();
  gl.disableBlend();
}

}  // namespace fx
