// Texture2D and RenderTarget on the headless context: bindings left as found, formats, filters,
// failure paths and the pending-error drain.
#include <vector>

#include "gl/gl_api.h"
#include "gl/render_target.h"
#include "gl/support/gl_test.h"
#include "gl/texture2d.h"

namespace fx {
namespace {

using test::GlTest;

constexpr GLenum kUnpackAlignment = GL_UNPACK_ALIGNMENT;
// Texturable but not colour-renderable: shared-exponent and compressed formats.
constexpr GLenum kRgb9E5 = 0x8C3D;
constexpr GLenum kCompressedRedRgtc1 = 0x8DBB;
// An integer format cannot take the derived RGBA / unsigned-byte upload: the texture step fails.
constexpr GLenum kRgba8Ui = 0x8D7C;

using test::getInt;

class TextureTest : public GlTest {};

// Unit 0 gets a host texture, then the active unit becomes 3 and the unpack alignment 8, so create
// must put back all three; a create that binds on unit 0, or packs its rows at alignment 1, would
// show here.
TEST_F(TextureTest, CreateLeavesActiveUnitUnitZeroBindingAndUnpackAlignmentAsFound) {
  GLuint hostTexture = 0;
  glGenTextures(1, &hostTexture);
  fx::glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, hostTexture);
  fx::glActiveTexture(GL_TEXTURE0 + 3);
  glPixelStorei(kUnpackAlignment, 8);

  Texture2D texture;
  ASSERT_TRUE(texture.create(5, 3, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));

  // The active unit is checked before this test switches it back, since the later binding query
  // reports only the active unit's binding.
  EXPECT_EQ(getInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 3);
  EXPECT_EQ(getInt(kUnpackAlignment), 8);
  // GL_TEXTURE_BINDING_2D is per unit, so unit 0 must be active to see whether the host texture is
  // still bound there.
  fx::glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(hostTexture));
  EXPECT_EQ(texture.width, 5);
  EXPECT_EQ(texture.height, 3);
  EXPECT_EQ(texture.internalFormat, static_cast<GLenum>(GL_RGBA8));

  // Puts the unpack alignment back to GL's default of 4 after the host objects are gone.
  texture.release();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &hostTexture);
  glPixelStorei(kUnpackAlignment, 4);
}

// Rows of 3 one-byte texels are not 4-byte aligned: with the default alignment the second row
// would be read from the wrong offset.
TEST_F(TextureTest, UploadsTightlyPackedRowsBottomUp) {
  // A 3 x 2 single-channel image: each row is 3 bytes, so at alignment 4 the second row would
  // start at byte 4 (50) instead of byte 3 (40).
  const unsigned char pixels[6] = {10, 20, 30, 40, 50, 60};
  Texture2D texture;
  ASSERT_TRUE(
      texture.create(3, 2, GL_R8, GL_NEAREST, GL_CLAMP_TO_EDGE, pixels, GL_RED, GL_UNSIGNED_BYTE));
  float texels[6] = {};
  // Normalised unsigned bytes read back as value / 255, e.g. 40 becomes about 0.157, hence the
  // tight tolerance per texel.
  ASSERT_TRUE(test::readTextureFloats(texture.name, 3, 2, 1, texels));
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(texels[i], pixels[i] / 255.0f, 1e-6f) << "texel " << i;
  texture.release();
}

// With mipmaps the min filter is always GL_LINEAR_MIPMAP_LINEAR, whatever filter was asked for;
// the mag filter keeps the requested one, and both wrap axes take the requested mode.
TEST_F(TextureTest, FiltersFollowTheMipmapChoice) {
  struct Case {
    GLenum filter;
    bool mipmaps;
    GLint wantMin;
    GLint wantMag;
  };
  const Case cases[] = {
      {GL_NEAREST, false, GL_NEAREST, GL_NEAREST},
      {GL_LINEAR, false, GL_LINEAR, GL_LINEAR},
      {GL_NEAREST, true, GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST},
      {GL_LINEAR, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
  };
  for (const Case& c : cases) {
    Texture2D texture;
    ASSERT_TRUE(texture.create(8, 8, GL_RGBA8, c.filter, GL_CLAMP_TO_EDGE, nullptr, GL_RGBA,
                               GL_UNSIGNED_BYTE, c.mipmaps));
    EXPECT_EQ(test::textureParameter(texture.name, GL_TEXTURE_MIN_FILTER), c.wantMin)
        << "filter " << c.filter << " mipmaps " << c.mipmaps;
    EXPECT_EQ(test::textureParameter(texture.name, GL_TEXTURE_MAG_FILTER), c.wantMag);
    EXPECT_EQ(test::textureParameter(texture.name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(test::textureParameter(texture.name, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    texture.release();
  }
}

// An error the host left pending is not the texture's: creation still succeeds (otherwise the
// font atlas upload would fail and the font would fall back for good), and the host still finds
// its error afterwards, whichever kind it was, also after a creation that failed.
TEST_F(TextureTest, PendingHostErrorDoesNotFailCreationButOwnErrorsDo) {
  // Each entry pairs an error code with a call that leaves it pending: 0xFFFF is no capability, 3
  // is no allowed alignment, and 0xFFFFFFF0 is a vertex array name never generated.
  const struct {
    GLenum error;
    void (*leave)();
  } pending[] = {
      {GL_INVALID_ENUM, [] { glEnable(0xFFFF); }},
      {GL_INVALID_VALUE, [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 3); }},
      {GL_INVALID_OPERATION, [] { fx::glBindVertexArray(0xFFFFFFF0u); }},
  };
  Texture2D texture;
  for (const auto& p : pending) {
    // Each pass leaves the host error pending twice: once before a create that succeeds and once
    // before one that fails on width -1. Both times takeGlError must still return the host's error
    // afterwards.
    p.leave();
    EXPECT_TRUE(texture.create(4, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(test::takeGlError(), p.error) << "the host's error was lost";
    p.leave();
    EXPECT_FALSE(texture.create(-1, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(test::takeGlError(), p.error) << "the host's error was lost or replaced";
    texture.release();
  }

  // With nothing pending, a failed create keeps its GL name, unlike recreate below, and the error
  // it caused must be gone once release has run.
  EXPECT_FALSE(texture.create(-1, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_NE(texture.name, 0u) << "a failed create keeps its name for the caller to release";
  texture.release();
  EXPECT_EQ(test::takeGlError(), 0u) << "create must consume the error it reports";
}

// A second create on a live texture replaces it: the first GL name is deleted, not dropped.
TEST_F(TextureTest, CreateOnALiveTextureDeletesTheOldName) {
  // The second create changes size and format. The test checks the first name is dead only after
  // release, because the driver may reuse the freed name for the second texture.
  Texture2D texture;
  ASSERT_TRUE(texture.create(4, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
  const GLuint first = texture.name;
  ASSERT_TRUE(texture.create(2, 2, GL_RG16F, GL_NEAREST, GL_CLAMP_TO_EDGE));
  EXPECT_TRUE(test::isTexture(texture.name));
  EXPECT_EQ(texture.width, 2);
  EXPECT_EQ(texture.internalFormat, static_cast<GLenum>(GL_RG16F));
  // The driver may hand the freed name out again; after release neither may be alive.
  texture.release();
  EXPECT_FALSE(test::isTexture(first)) << "the first texture's name leaked";
}

// Release twice must be harmless and must zero the name, size and format. A recreate that fails,
// here on width 0, leaves the name 0, and a later recreate works on that emptied texture.
TEST_F(TextureTest, ReleaseTwiceAndRecreateWithEmptySize) {
  Texture2D texture;
  ASSERT_TRUE(texture.create(4, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  const GLuint name = texture.name;
  texture.release();
  texture.release();
  EXPECT_FALSE(test::isTexture(name));
  EXPECT_EQ(texture.name, 0u);
  EXPECT_EQ(texture.width, 0);
  EXPECT_EQ(texture.height, 0);
  EXPECT_EQ(texture.internalFormat, 0u);

  ASSERT_TRUE(texture.create(4, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_FALSE(texture.recreate(0, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_EQ(texture.name, 0u);
  EXPECT_TRUE(texture.recreate(2, 2, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_EQ(texture.internalFormat, static_cast<GLenum>(GL_RG16F));
  texture.release();
}

class RenderTargetTest : public GlTest {};

// A host texture on unit 0 and active unit 2 are the caller state that must survive creating a
// render target.
TEST_F(RenderTargetTest, NewTargetIsTransparentBlackAndCallerBindingsSurvive) {
  GLuint hostTexture = 0;
  glGenTextures(1, &hostTexture);
  glBindTexture(GL_TEXTURE_2D, hostTexture);
  fx::glActiveTexture(GL_TEXTURE0 + 2);

  // Leave garbage in whatever memory the driver might reuse.
  RenderTarget scratch;
  // The scratch target is filled with opaque red and freed at the same size and format, so memory
  // the driver reuses would show red if create did not clear it.
  ASSERT_TRUE(scratch.create(6, 4, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
  const GLfloat red[4] = {1, 0, 0, 1};
  fx::glBindFramebuffer(GL_FRAMEBUFFER, scratch.framebuffer);
  fx::glClearBufferfv(GL_COLOR, 0, red);
  // The host framebuffer is bound again before release, so the later binding check compares
  // against the host's binding and not the scratch one.
  fx::glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer());
  scratch.release();

  RenderTarget target;
  ASSERT_TRUE(target.create(6, 4, GL_RGBA32F, GL_NEAREST, GL_CLAMP_TO_EDGE));
  EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(gl->framebuffer()));
  EXPECT_EQ(getInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 2);
  fx::glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(hostTexture));

  // The buffer is pre-filled with -1 so any value the read leaves unwritten fails the all-zero
  // check.
  std::vector<float> pixels(6 * 4 * 4, -1.0f);
  ASSERT_TRUE(test::readFramebufferFloats(target.framebuffer, 6, 4, pixels.data()));
  for (float v : pixels) ASSERT_EQ(v, 0.0f);

  target.release();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &hostTexture);
}

// Each case fails at a different step: size check, framebuffer completeness, attachment, or
// texture upload. Every one must leave no texture, an empty target, the host framebuffer bound and
// no GL error pending.
TEST_F(RenderTargetTest, FailedCreateLeavesAnEmptyTargetAndNoObjects) {
  struct Case {
    const char* what;
    int width;
    int height;
    GLenum format;
  };
  const Case cases[] = {
      {"width 0", 0, 4, GL_RGBA8},
      {"negative height", 4, -2, GL_RGBA8},
      {"shared-exponent format (framebuffer unsupported)", 4, 4, kRgb9E5},
      {"compressed format (attachment incomplete)", 4, 4, kCompressedRedRgtc1},
      {"integer format (texture upload fails)", 4, 4, kRgba8Ui},
  };
  for (const Case& c : cases) {
    RenderTarget target;
    EXPECT_FALSE(target.create(c.width, c.height, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE)) << c.what;
    EXPECT_TRUE(target.empty()) << c.what;
    EXPECT_EQ(target.color.name, 0u) << c.what;
    EXPECT_EQ(target.color.width, 0) << c.what;
    EXPECT_EQ(getInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(gl->framebuffer())) << c.what;
    EXPECT_EQ(test::takeGlError(), 0u) << c.what;
  }
}

// ensure returns true only when it (re)creates, and it compares only size and format, so a
// filter-only change returns false and keeps the old filter.
TEST_F(RenderTargetTest, EnsureRecreatesOnlyForSizeOrFormat) {
  RenderTarget target;
  EXPECT_TRUE(target.ensure(8, 8, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  const GLuint framebuffer = target.framebuffer;
  const GLuint texture = target.color.name;

  EXPECT_FALSE(target.ensure(8, 8, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_FALSE(target.ensure(8, 8, GL_RG16F, GL_NEAREST, GL_CLAMP_TO_EDGE)) << "filter only";
  EXPECT_EQ(target.framebuffer, framebuffer);
  EXPECT_EQ(target.color.name, texture);
  EXPECT_EQ(test::textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR)
      << "a filter-only change keeps the old filter";

  // A height change and then a format change each rebuild the target, and the new height and
  // format must show on the colour texture.
  EXPECT_TRUE(target.ensure(8, 4, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_EQ(target.color.height, 4);
  EXPECT_TRUE(target.ensure(8, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_EQ(target.color.internalFormat, static_cast<GLenum>(GL_RGBA16F));
  EXPECT_FALSE(target.empty());

  // A failed re-creation still counts as "created" and leaves the target empty.
  EXPECT_TRUE(target.ensure(0, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE));
  EXPECT_TRUE(target.empty());

  // A second release is harmless, and the framebuffer name from the first creation must no longer
  // be alive.
  target.release();
  target.release();
  EXPECT_FALSE(test::isFramebuffer(framebuffer));
}

}  // namespace
}  // namespace fx
