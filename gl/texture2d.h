// Texture2D: one GL 2D texture with the size and internal format it was created with.
#pragma once

#include "gl/gl_api.h"

namespace fx {

class Texture2D {
 public:
  Texture2D() = default;
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;
  ~Texture2D();

  GLuint name = 0;  // 0 when empty
  GLint width = 0;  // texels, as created
  GLint height = 0;
  GLenum internalFormat = 0;

  // Creates the texture (deleting the one held, if any) and uploads level 0 (pixels rows bottom-up;
  // null leaves it undefined, and format/type then follow from internalFormat). filter is used for
  // magnification and, without mipmaps, minification; wrap for S and T. Reads pixels as tightly
  // packed rows whatever unpack state or pixel-unpack buffer the caller left set, and leaves the
  // active unit, the unit-0 2D binding and all of that unpack state as found. False when GL
  // reported an error for these calls; the name then stays recorded and the caller releases it.
  bool create(int width, int height, GLenum internalFormat, GLenum filter, GLenum wrap,
              const void* pixels = nullptr, GLenum format = GL_RGBA, GLenum type = GL_UNSIGNED_BYTE,
              bool mipmaps = false);

  // Releases, then creates when width and height are both positive; false otherwise.
  bool recreate(int width, int height, GLenum internalFormat, GLenum filter, GLenum wrap,
                const void* pixels = nullptr, GLenum format = GL_RGBA,
                GLenum type = GL_UNSIGNED_BYTE, bool mipmaps = false);

  // Deletes the GL texture if any and zeroes all four fields. Safe twice.
  void release();
};

}  // namespace fx
