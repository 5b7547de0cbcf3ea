// Taking the host's pending GL errors and raising them again.
#include "gl/gl_errors.h"

namespace fx {
namespace {

// Bound on draining: a lost context answers GL_CONTEXT_LOST for ever.
constexpr int kMaxDrained = 32;

// A vertex-array name no driver hands out in practice; binding a name never generated fails.
constexpr GLuint kNeverGenerated = 0xFFFFFFFFu;

void drain() {
  for (int i = 0; i < kMaxDrained && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Makes the context record `code` through a call that GL rejects before it
// changes anything.
void raise(GLenum code) {
  switch (code) {
    case GL_INVALID_ENUM:
      glEnable(0);
      break;
    case GL_INVALID_VALUE:
      glPixelStorei(GL_UNPACK_ALIGNMENT, 3);  // alignment must be 1, 2, 4 or 8
      break;
    case GL_INVALID_OPERATION:
      glBindVertexArray(kNeverGenerated);
      break;
    case GL_INVALID_FRAMEBUFFER_OPERATION: {
      // A clear into a framebuffer without attachments, which is never complete.
      GLint kept = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &kept);
      GLuint empty = 0;
      glGenFramebuffers(1, &empty);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, empty);
      static constexpr GLfloat kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      glClearBufferfv(GL_COLOR, 0, kZero);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(kept));
      glDeleteFramebuffers(1, &empty);
      break;
    }
    default:
      break;
  }
}

}  // namespace

PendingGlErrors takePendingGlErrors() {
  PendingGlErrors pending;
  for (int i = 0; i < kMaxDrained; ++i) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) break;
    bool known = false;
    for (int k = 0; k < pending.count; ++k) known = known || pending.codes[k] == code;
    if (!known && pending.count < PendingGlErrors::kMaxKept) pending.codes[pending.count++] = code;
  }
  return pending;
}

void restorePendingGlErrors(const PendingGlErrors& pending) {
  drain();
  for (int k = 0; k < pending.count; ++k) raise(pending.codes[k]);
}

}  // namespace fx
