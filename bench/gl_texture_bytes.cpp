#include "bench/gl_texture_bytes.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <initializer_list>

namespace bench {

namespace {

// Names are handed out from 1 upwards and reused, so the live ones of a run stay well below this.
constexpr GLuint kNameLimit = 1u << 14;

long long levelBytes(GLenum target, GLint level) {
  GLint width = 0;
  GLint height = 0;
  GLint depth = 0;
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &depth);
  if (width <= 0 || height <= 0) return 0;
  int bits = 0;
  for (GLenum channel : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE,
                         GL_TEXTURE_ALPHA_SIZE, GL_TEXTURE_DEPTH_SIZE, GL_TEXTURE_STENCIL_SIZE}) {
    GLint size = 0;
    glGetTexLevelParameteriv(target, level, channel, &size);
    bits += size;
  }
  return static_cast<long long>(width) * height * (depth > 0 ? depth : 1) * bits / 8;
}

long long textureBytes(GLenum target) {
  long long bytes = 0;
  for (GLint level = 0; level < 16; ++level) {
    const long long b = levelBytes(target, level);
    if (b == 0) break;
    bytes += b;
  }
  return bytes;
}

}  // namespace

long long liveTextureBytes() {
  // The probes read errors: start from none.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint bound2d = 0;
  GLint boundArray = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2d);
  glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &boundArray);
  long long bytes = 0;
  for (GLuint name = 1; name < kNameLimit; ++name) {
    if (glIsTexture(name) != GL_TRUE) continue;
    // A name binds only to the target it was made for: try the two the plug-in uses.
    glBindTexture(GL_TEXTURE_2D, name);
    if (glGetError() == GL_NO_ERROR) {
      bytes += textureBytes(GL_TEXTURE_2D);
      continue;
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    if (glGetError() == GL_NO_ERROR) {
      bytes += textureBytes(GL_TEXTURE_2D_ARRAY);
    }
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound2d));
  glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(boundArray));
  return bytes;
}

}  // namespace bench
