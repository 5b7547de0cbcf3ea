// Definitions of the GL 1.2+ names the host calls, forwarding to the driver's entry points.
#include <windows.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "platform/host/win32_host_gl.h"

// X(return type, name, parameter list, argument list, answer when not loaded)
#define PLUMORA_HOST_GL_FUNCTIONS(X)                                                          \
  X(void, glActiveTexture, (GLenum texture), (texture), )                                     \
  X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer), )                   \
  X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer), )    \
  X(void, glBindSampler, (GLuint unit, GLuint sampler), (unit, sampler), )                    \
  X(void, glBindVertexArray, (GLuint array), (array), )                                       \
  X(void, glBlendEquation, (GLenum mode), (mode), )                                           \
  X(GLenum, glCheckFramebufferStatus, (GLenum target), (target), 0)                           \
  X(void, glClearBufferfv, (GLenum buffer, GLint drawbuffer, const GLfloat* value),           \
    (buffer, drawbuffer, value), )                                                            \
  X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers), ) \
  X(void, glFramebufferTexture2D,                                                             \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),        \
    (target, attachment, textarget, texture, level), )                                        \
  X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers), (n, framebuffers), )         \
  X(void, glUseProgram, (GLuint program), (program), )

namespace {

// The driver's entry points; null until loadHostGlFunctions found them.
#define PLUMORA_POINTER(ret, name, params, args, fallback) \
  ret(APIENTRY* name##Entry) params = nullptr;
PLUMORA_HOST_GL_FUNCTIONS(PLUMORA_POINTER)
#undef PLUMORA_POINTER

}  // namespace

// Each name calls its entry point; before loading it does nothing (and answers 0), so a host bug
// shows as a failed check instead of a jump to address 0.
#define PLUMORA_FORWARD(ret, name, params, args, fallback) \
  extern "C" ret APIENTRY name params {                    \
    if (name##Entry == nullptr) return fallback;           \
    return name##Entry args;                               \
  }
PLUMORA_HOST_GL_FUNCTIONS(PLUMORA_FORWARD)
#undef PLUMORA_FORWARD

namespace fx::host {
namespace {

// Some drivers answer 1, 2, 3 or -1 instead of null for a name they do not have.
bool isSentinel(PROC address) {
  const auto value = reinterpret_cast<std::intptr_t>(address);
  return value >= -1 && value <= 3;
}

}  // namespace

bool loadHostGlFunctions(std::string& error) {
  std::string missing;
#define PLUMORA_LOAD(ret, name, params, args, fallback)                                      \
  {                                                                                          \
    PROC address = wglGetProcAddress(#name);                                                 \
    if (isSentinel(address)) address = nullptr;                                              \
    name##Entry = reinterpret_cast<ret(APIENTRY*) params>(reinterpret_cast<void*>(address)); \
    if (name##Entry == nullptr) missing += std::string(missing.empty() ? "" : ", ") + #name; \
  }
  PLUMORA_HOST_GL_FUNCTIONS(PLUMORA_LOAD)
#undef PLUMORA_LOAD
  if (!missing.empty()) {
    error = "the driver has no " + missing;
    return false;
  }
  return true;
}

}  // namespace fx::host
