// The GL tier's shared context and the read-back probes. Uses the system GL headers, so it must
// never include gl/gl_api.h.
#include "gl/support/gl_context.h"

// Makes glext.h declare prototypes, so these probes call the system GL directly rather than
// through the plug-in's entry-point table.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <string_view>

#include "gl/gl_loader.h"

namespace fx::test {

// Creation is tried once per process. After a failure, tried stays true, so every later call
// returns null with the same reason and does not retry. Each successful call makes the context
// current again.
host::HeadlessGl* sharedGl(std::string& why) {
  static host::HeadlessGl* gl = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto* made = new host::HeadlessGl();  // lives to process exit: the driver outlives the tests
    if (!made->create(kHostWidth, kHostHeight)) {
      failure = made->error();
      delete made;
    } else if (!fx::ensureGlLoaded()) {
      failure = "the GL entry-point table is incomplete on this context";
    } else {
      gl = made;
    }
  }
  why = failure;
  if (gl) gl->makeCurrent();
  return gl;
}

// Works on whatever texture unit is active. The previous 2D binding is saved and rebound, so the
// probe leaves the test's state unchanged.
int textureParameter(unsigned texture, unsigned pname) {
  GLint kept = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &kept);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(kept));
  return value;
}

// width and height go unused because glGetTexImage writes all of level 0. out must therefore hold
// the full level, with one float per texel for components == 1 and four otherwise.
bool readTextureFloats(unsigned texture, int width, int height, int components, float* out) {
  (void)width;
  (void)height;
  GLint keptTexture = 0, keptAlignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &keptTexture);
  glGetIntegerv(GL_PACK_ALIGNMENT, &keptAlignment);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, components == 1 ? GL_RED : GL_RGBA, GL_FLOAT, out);
  glPixelStorei(GL_PACK_ALIGNMENT, keptAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(keptTexture));
  // glGetError returns a single pending flag, so an error left before this call also makes the
  // result false.
  return glGetError() == GL_NO_ERROR;
}

// rgba needs width * height * 4 floats. The read binding is restored before the error check.
bool readFramebufferFloats(unsigned framebuffer, int width, int height, float* rgba) {
  GLint kept = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &kept);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(kept));
  return glGetError() == GL_NO_ERROR;
}

bool isProgram(unsigned name) {
  return glIsProgram(name) == GL_TRUE;
}
bool isTexture(unsigned name) {
  return glIsTexture(name) == GL_TRUE;
}
bool isFramebuffer(unsigned name) {
  return glIsFramebuffer(name) == GL_TRUE;
}

std::vector<std::string> activeUniforms(unsigned program) {
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  std::vector<std::string> names;
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    // Names longer than the 255-character buffer come back cut short. length counts the characters
    // actually written.
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
    names.emplace_back(name, static_cast<std::size_t>(length));
  }
  return names;
}

// The location test comes first, so an unknown or inactive name returns 0 before any type search.
// When the location exists but no active name matches exactly (an array reported as "name[0]" but
// queried as "name"), type stays 0, falls to default and returns -1.
int readUniform(unsigned program, const char* name, std::uint32_t (&components)[4]) {
  const GLint location = glGetUniformLocation(program, name);
  if (location < 0) return 0;
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  GLenum type = 0;
  for (GLint i = 0; i < count && type == 0; ++i) {
    char active[256] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum activeType = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof active, &length, &size, &activeType,
                       active);
    if (std::string_view(active, static_cast<std::size_t>(length)) == name) type = activeType;
  }
  int floats = 0;
  switch (type) {
    case GL_FLOAT:
      floats = 1;
      break;
    case GL_FLOAT_VEC2:
      floats = 2;
      break;
    case GL_FLOAT_VEC3:
      floats = 3;
      break;
    case GL_FLOAT_VEC4:
      floats = 4;
      break;
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D: {
      GLint value = 0;
      glGetUniformiv(program, location, &value);
      std::memcpy(&components[0], &value, 4);
      return 1;
    }
    default:
      return -1;
  }
  GLfloat values[4] = {};
  glGetUniformfv(program, location, values);
  // Only the component count is copied. For a vec3, 12 bytes fill components[0..2] and
  // components[3] keeps its value.
  std::memcpy(components, values, 4 * static_cast<std::size_t>(floats));
  return floats;
}

// Drains every pending error flag and returns only the first; with none pending this is
// GL_NO_ERROR, which is 0.
unsigned takeGlError() {
  const GLenum first = glGetError();
  while (glGetError() != GL_NO_ERROR) {
  }
  return first;
}

}  // namespace fx::test
