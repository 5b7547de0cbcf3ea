// HeadlessGl: the OS's GL context plus the host framebuffer (one RGBA8 texture) and read-back.
#include "host/headless_gl.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <iterator>

#include "platform/host/gl_context.h"

namespace fx::host {

HeadlessGl::HeadlessGl() = default;

HeadlessGl::~HeadlessGl() {
  destroy();
}

bool HeadlessGl::create(int width, int height) {
  destroy();
  errorText.clear();
  context = std::make_unique<GlContext>();
  if (!context->create(errorText)) {
    errorText = "no headless OpenGL 4.1 core context: " + errorText;
    context.reset();
    return false;
  }
  if (!makeFramebuffer(width, height)) {
    destroy();
    return false;
  }
  // A context made for a window starts with the window's scissor box, a surfaceless one with an
  // empty box: every host context starts with the empty box, the one the state check expects
  // unless a caller sets its own.
  glScissor(0, 0, 0, 0);
  return true;
}

bool HeadlessGl::resize(int width, int height) {
  if (!context) {
    errorText = "resize before create";
    return false;
  }
  return makeFramebuffer(width, height);
}

bool HeadlessGl::makeCurrent() {
  return context && context->makeCurrent();
}

void HeadlessGl::destroy() {
  if (context && context->makeCurrent()) {
    if (framebufferName) glDeleteFramebuffers(1, &framebufferName);
    if (textureName) glDeleteTextures(1, &textureName);
  }
  framebufferName = 0;
  textureName = 0;
  widthPx = 0;
  heightPx = 0;
  if (context) context->destroy();
  context.reset();
}

bool HeadlessGl::makeFramebuffer(int width, int height) {
  if (width <= 0 || height <= 0) {
    errorText = "host framebuffer size must be positive, got " + std::to_string(width) + "x" +
                std::to_string(height);
    return false;
  }
  if (framebufferName) glDeleteFramebuffers(1, &framebufferName);
  if (textureName) glDeleteTextures(1, &textureName);
  framebufferName = 0;
  textureName = 0;

  glGenTextures(1, &textureName);
  glBindTexture(GL_TEXTURE_2D, textureName);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebufferName);
  glBindFramebuffer(GL_FRAMEBUFFER, framebufferName);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    errorText = "host framebuffer incomplete (status " + std::to_string(status) + ")";
    glDeleteFramebuffers(1, &framebufferName);
    glDeleteTextures(1, &textureName);
    framebufferName = 0;
    textureName = 0;
    return false;
  }
  widthPx = width;
  heightPx = height;
  // A host hands the plug-in its framebuffer bound, with the viewport covering it.
  glViewport(0, 0, width, height);
  const GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, clear);
  glGetError();  // the host starts clean
  return true;
}

void HeadlessGl::clearHost(float r, float g, float b, float a) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebufferName);
  glViewport(0, 0, widthPx, heightPx);
  const GLfloat color[4] = {r, g, b, a};
  glClearBufferfv(GL_COLOR, 0, color);
}

bool HeadlessGl::readPixels(std::vector<std::uint8_t>& rgba, bool topDown) const {
  if (!framebufferName) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(widthPx) * 4;
  rgba.assign(rowBytes * static_cast<std::size_t>(heightPx), 0);

  // Every pack parameter the read depends on is set (a leftover row length or skip would write
  // outside rgba) and put back afterwards.
  static constexpr GLenum kPack[] = {GL_PACK_SWAP_BYTES,   GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH,
                                     GL_PACK_IMAGE_HEIGHT, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS,
                                     GL_PACK_SKIP_IMAGES,  GL_PACK_ALIGNMENT};
  GLint kept[std::size(kPack)] = {};
  GLint keptRead = 0, keptPackBuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &keptRead);
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &keptPackBuffer);
  for (std::size_t i = 0; i < std::size(kPack); ++i) {
    glGetIntegerv(kPack[i], &kept[i]);
    glPixelStorei(kPack[i], kPack[i] == GL_PACK_ALIGNMENT ? 1 : 0);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferName);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (std::size_t i = 0; i < std::size(kPack); ++i) glPixelStorei(kPack[i], kept[i]);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(keptPackBuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(keptRead));

  if (topDown) {
    // GL rows run bottom-up (y up); images run top-down.
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < heightPx / 2; ++y) {
      std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * rowBytes;
      std::uint8_t* b = rgba.data() + static_cast<std::size_t>(heightPx - 1 - y) * rowBytes;
      std::memcpy(row.data(), a, rowBytes);
      std::memcpy(a, b, rowBytes);
      std::memcpy(b, row.data(), rowBytes);
    }
  }
  return glGetError() == GL_NO_ERROR;
}

std::string HeadlessGl::renderer() const {
  const GLubyte* text = glGetString(GL_RENDERER);
  return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace fx::host
