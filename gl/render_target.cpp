// RenderTarget: framebuffer creation that leaves the caller's bindings as found.
#include "gl/render_target.h"

#include <atomic>
#include <cassert>

namespace fx {
namespace {

// Instances may run on several host threads; relaxed is enough for a count read between frames.
std::atomic<unsigned long long> createdTextures{0};

}  // namespace

// The count is process-wide and is never reset; callers compare two readings to see how many
// creations happened between them.
unsigned long long RenderTarget::textureCreations() {
  return createdTextures.load(std::memory_order_relaxed);
}

// Every target must be released while its context is current before it is destroyed, since the
// destructor makes no GL call of its own.
RenderTarget::~RenderTarget() {
  assert(framebuffer == 0 && "RenderTarget destroyed without release() while GL was current");
}

// Any earlier framebuffer and texture go first, so a failed call leaves the target empty rather
// than holding the old one.
bool RenderTarget::create(int widthPx, int heightPx, GLenum internal, GLenum filter, GLenum wrap) {
  release();
  if (widthPx <= 0 || heightPx <= 0) return false;
  // Counted before the texture is made, so a creation whose texture or framebuffer then fails
  // still adds one.
  createdTextures.fetch_add(1, std::memory_order_relaxed);
  if (!color.create(widthPx, heightPx, internal, filter, wrap)) {
    color.release();
    return false;
  }

  // Read once here and bound again on both the failure and the success path.
  GLint keptFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &keptFramebuffer);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.name, 0);
  // On an incomplete framebuffer the binding is restored before release deletes the framebuffer
  // and its texture.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(keptFramebuffer));
    release();
    return false;
  }
  const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The texture was uploaded without pixels, so its contents start undefined until this clear.
  glClearBufferfv(GL_COLOR, 0, transparent);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(keptFramebuffer));
  return true;
}

bool RenderTarget::ensure(int widthPx, int heightPx, GLenum internal, GLenum filter, GLenum wrap) {
  // Filter and wrap are not compared: asking for the same 256x256 size and format with a new
  // filter returns false and keeps the old filter.
  if (framebuffer != 0 && color.width == widthPx && color.height == heightPx &&
      color.internalFormat == internal) {
    return false;
  }
  create(widthPx, heightPx, internal, filter, wrap);
  return true;
}

void RenderTarget::release() {
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  framebuffer = 0;
  color.release();
}

}  // namespace fx
