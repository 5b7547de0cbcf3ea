// Uploads under a host's leftover pixel-store state: whatever unpack parameters or pixel-unpack
// buffer the host left set, a texture receives exactly the caller's tightly packed rows, nothing is
// read outside them, and the host gets every value back.
#include <vector>

#include "gl/gl_api.h"
#include "gl/support/gl_test.h"
#include "gl/texture2d.h"

namespace fx {
namespace {

using test::GlTest;

using test::getInt;

struct HostPixelStore {
  const char* what;
  GLenum name;  // 0: a pixel-unpack buffer is bound instead
  GLint value;
};

// Each row is one hostile setting a host may leave behind; the values are what broke uploads.
constexpr HostPixelStore kHostileStates[] = {
    {"row length 1100", GL_UNPACK_ROW_LENGTH, 1100},
    {"row length 3000", GL_UNPACK_ROW_LENGTH, 3000},
    {"skipped rows", GL_UNPACK_SKIP_ROWS, 2},
    {"skipped pixels", GL_UNPACK_SKIP_PIXELS, 1},
    {"alignment 8", GL_UNPACK_ALIGNMENT, 8},
    {"swapped bytes", GL_UNPACK_SWAP_BYTES, GL_TRUE},
    {"image height", GL_UNPACK_IMAGE_HEIGHT, 7},
    {"skipped images", GL_UNPACK_SKIP_IMAGES, 3},
    {"pixel-unpack buffer bound", 0, 0},
};

constexpr GLenum kUnpackNames[] = {
    GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,   GL_UNPACK_ROW_LENGTH,  GL_UNPACK_IMAGE_HEIGHT,
    GL_UNPACK_SKIP_ROWS,  GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES, GL_UNPACK_ALIGNMENT,
};

class PixelStoreTest : public GlTest {};

TEST_F(PixelStoreTest, UploadIgnoresAndRestoresHostUnpackState) {
  // 3 x 2 float texels (rows of 12 bytes, not 8-aligned), then a guard the driver would read
  // under the host's layout: a wrong upload shows the guard value, never a crash.
  constexpr int kW = 3, kH = 2;
  std::vector<float> pixels(kW * kH + 3000 * 4, 7.0f);
  for (int i = 0; i < kW * kH; ++i) pixels[static_cast<std::size_t>(i)] = 0.125f * (i + 1);

  // A host buffer with other contents: an upload that sources it gets 9s.
  GLuint hostBuffer = 0;
  glGenBuffers(1, &hostBuffer);
  const std::vector<float> nines(64, 9.0f);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, hostBuffer);
  glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(nines.size() * sizeof(float)),
               nines.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);

  for (const HostPixelStore& host : kHostileStates) {
    SCOPED_TRACE(host.what);
    if (host.name != 0) {
      glPixelStorei(host.name, host.value);
    } else {
      glBindBuffer(GL_PIXEL_UNPACK_BUFFER, hostBuffer);
    }
    GLint before[std::size(kUnpackNames)];
    for (std::size_t i = 0; i < std::size(kUnpackNames); ++i) before[i] = getInt(kUnpackNames[i]);

    Texture2D texture;
    const bool created = texture.create(kW, kH, GL_R32F, GL_NEAREST, GL_CLAMP_TO_EDGE,
                                        pixels.data(), GL_RED, GL_FLOAT);

    for (std::size_t i = 0; i < std::size(kUnpackNames); ++i) {
      EXPECT_EQ(getInt(kUnpackNames[i]), before[i])
          << "unpack parameter 0x" << std::hex << kUnpackNames[i] << " not restored";
    }
    EXPECT_EQ(getInt(GL_PIXEL_UNPACK_BUFFER_BINDING),
              host.name == 0 ? static_cast<GLint>(hostBuffer) : 0);

    // Back to the default layout before reading, so the read itself is not disturbed.
    if (host.name != 0) {
      glPixelStorei(host.name, host.name == GL_UNPACK_ALIGNMENT ? 4 : 0);
    } else {
      glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    EXPECT_TRUE(created);
    float texels[kW * kH] = {};
    ASSERT_TRUE(test::readTextureFloats(texture.name, kW, kH, 1, texels));
    for (int i = 0; i < kW * kH; ++i) {
      EXPECT_EQ(texels[i], pixels[static_cast<std::size_t>(i)]) << "texel " << i;
    }
    texture.release();
  }
  glDeleteBuffers(1, &hostBuffer);
}

}  // namespace
}  // namespace fx
