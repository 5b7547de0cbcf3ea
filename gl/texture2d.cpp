// Texture2D: creation with the caller's bindings and pixel-store state left untouched.
#include "gl/texture2d.h"

#include <cassert>

#include "gl/gl_errors.h"
#include "gl/pixel_store.h"

namespace fx {
namespace {

// Upload format and type for a texture created without pixels.
void formatFor(GLenum internalFormat, GLenum& format, GLenum& type) {
  switch (internalFormat) {
    case GL_R8:
      format = GL_RED, type = GL_UNSIGNED_BYTE;
      break;
    case GL_R16F:
    case GL_R32F:
      format = GL_RED, type = GL_FLOAT;
      break;
    case GL_RG8:
      format = GL_RG, type = GL_UNSIGNED_BYTE;
      break;
    case GL_RG16F:
    case GL_RG32F:
      format = GL_RG, type = GL_FLOAT;
      break;
    case GL_RGBA16F:
    case GL_RGBA32F:
      format = GL_RGBA, type = GL_FLOAT;
      break;
    default:
      format = GL_RGBA, type = GL_UNSIGNED_BYTE;
      break;
  }
}

}  // namespace

Texture2D::~Texture2D() {
  assert(name == 0 && "Texture2D destroyed without release() while GL was current");
}

bool Texture2D::create(int widthPx, int heightPx, GLenum internal, GLenum filter, GLenum wrap,
                       const void* pixels, GLenum format, GLenum type, bool mipmaps) {
  // A live texture is replaced, never dropped: its name would stay allocated until the context
  // dies.
  release();
  // Errors the host (or an earlier call) left pending are not ours: taken aside so the check
  // below sees only this creation's calls, and raised again before returning.
  const PendingGlErrors pending = takePendingGlErrors();

  GLint keptUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &keptUnit);
  glActiveTexture(GL_TEXTURE0);
  GLint keptTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &keptTexture);

  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  if (!pixels) formatFor(internal, format, type);
  // Also for a null upload: with a pixel-unpack buffer bound, null would mean "from offset 0".
  const UnpackState keptUnpack = setTightUnpack();
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), widthPx, heightPx, 0, format, type,
               pixels);
  restoreUnpack(keptUnpack);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));

  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(keptTexture));
  glActiveTexture(static_cast<GLenum>(keptUnit));

  width = widthPx;
  height = heightPx;
  internalFormat = internal;
  const bool created = glGetError() == GL_NO_ERROR;
  restorePendingGlErrors(pending);
  return created;
}

bool Texture2D::recreate(int widthPx, int heightPx, GLenum internal, GLenum filter, GLenum wrap,
                         const void* pixels, GLenum format, GLenum type, bool mipmaps) {
  release();
  if (widthPx <= 0 || heightPx <= 0) return false;
  return create(widthPx, heightPx, internal, filter, wrap, pixels, format, type, mipmaps);
}

void Texture2D::release() {
  if (name != 0) glDeleteTextures(1, &name);
  name = 0;
  width = 0;
  height = 0;
  internalFormat = 0;
}

}  // namespace fx
