// Shared pieces of the text GL tests: a headless 4.1 core context with the
// entry points loaded, the "ink_mask" program as the effect builds it, a
// coverage mask render target, read-back, and descriptors whose PNG lives at an
// address of its own (a font the pixel cache has never seen, so "decoded once"
// can be counted whatever ran before).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "embedded/shader_sources.h"
#include "gl/gl_loader.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "gl/shader_program.h"
#include "host/headless_gl.h"
#include "platform/ffgl_types.h"
#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/glyph_mesh.h"
#include "text/text_layout.h"
#include "text/title_font.h"

// Linked GL functions the plug-in itself never calls; the tests inspect state
// with them.
extern "C" {
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* pixels);
void glGetTexParameteriv(GLenum target, GLenum pname, GLint* params);
void glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params);
void glGetVertexAttribiv(GLuint index, GLenum pname, GLint* params);
void glGetVertexAttribPointerv(GLuint index, GLenum pname, void** pointer);
void glFinish(void);
}

namespace text_test {

inline constexpr GLenum kBufferSize = 0x8764;           // GL_BUFFER_SIZE
inline constexpr GLenum kAttribEnabled = 0x8622;        // GL_VERTEX_ATTRIB_ARRAY_ENABLED
inline constexpr GLenum kAttribSize = 0x8623;           // GL_VERTEX_ATTRIB_ARRAY_SIZE
inline constexpr GLenum kAttribStride = 0x8624;         // GL_VERTEX_ATTRIB_ARRAY_STRIDE
inline constexpr GLenum kAttribType = 0x8625;           // GL_VERTEX_ATTRIB_ARRAY_TYPE
inline constexpr GLenum kAttribNormalized = 0x886A;     // GL_VERTEX_ATTRIB_ARRAY_NORMALIZED
inline constexpr GLenum kAttribPointer = 0x8645;        // GL_VERTEX_ATTRIB_ARRAY_POINTER
inline constexpr GLenum kAttribBufferBinding = 0x889F;  // ..._BUFFER_BINDING

// A copy of a built-in descriptor whose PNG bytes live at a new address. The
// copies are kept for the life of the process, as the cache expects of its
// identities.
inline fx::FontDescriptor freshCopyOf(const fx::FontDescriptor& d) {
  static std::mutex mutex;
  static std::deque<std::vector<std::uint8_t>> keep;
  std::lock_guard<std::mutex> lock(mutex);
  keep.emplace_back(d.png, d.png + d.pngSize);
  fx::FontDescriptor copy = d;
  copy.png = keep.back().data();
  return copy;
}

// An RGBA8 image read back from the bound framebuffer, rows bottom-up (mask px,
// y up).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint8_t r(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  std::uint8_t a(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

inline Image readBack(int width, int height) {
  Image image{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  GLint pack = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  return image;
}

// A headless context made current with the GL table loaded; fails the test when
// there is none.
class GlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(64, 64)) << "no headless GL 4.1 context: " << context.error();
    ASSERT_TRUE(fx::ensureGlLoaded()) << "GL entry points did not load";
  }

  fx::host::HeadlessGl context;
};

// Builds "ink_mask" exactly as the effect does: msdf include expanded, the
// glyph vertex shader.
inline bool buildInkMask(fx::ShaderProgram& program) {
  const std::string fragment = fx::expandMsdfInclude(fx::shaders::kInkMaskFrag);
  return program.build(fragment.c_str(), "ink_mask", fx::shaders::kGlyphVert);
}

// What the effect does before placing a title: loads the face the "Font" value
// names (unless it is the one loaded), then places the title.
inline int loadFontAndPlace(const fx::TitleInput& in, fx::FontAtlas& atlas, fx::GlyphMesh& mesh,
                            fx::TitlePlacement& placement) {
  fx::ensureTitleFont(atlas, placement, ffOptionPosition(in.font));
  return fx::placeTitle(in, atlas, mesh, placement);
}

}  // namespace text_test
