// HeadlessGl: an OpenGL 4.1 core context (on Linux: Mesa's llvmpipe through surfaceless EGL, no X
// server, no GPU; on Windows: WGL on a hidden window) and the host framebuffer a VJ host would hand
// to a plug-in: one RGBA8 colour texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fx::host {

class GlContext;

class HeadlessGl {
 public:
  HeadlessGl();
  HeadlessGl(const HeadlessGl&) = delete;
  HeadlessGl& operator=(const HeadlessGl&) = delete;
  ~HeadlessGl();

  // Makes the context current and creates a width x height host framebuffer (px). False with a
  // readable error() when no 4.1 core context can be made or the framebuffer is incomplete.
  bool create(int width, int height);

  // Replaces the host framebuffer's texture with one of the new size (contents cleared).
  bool resize(int width, int height);

  // Makes this context current on the calling thread.
  bool makeCurrent();

  // Deletes the framebuffer and the context. Safe twice; the destructor calls it.
  void destroy();

  // Binds the host framebuffer, sets the viewport to its size and clears it to (r, g, b, a).
  void clearHost(float r, float g, float b, float a);

  // Reads the host framebuffer as tightly packed RGBA8. topDown flips GL's bottom-up rows into
  // image order (first row = top of the picture). Leaves the pack state and bindings as found.
  bool readPixels(std::vector<std::uint8_t>& rgba, bool topDown = true) const;

  bool ready() const { return framebufferName != 0; }
  const std::string& error() const { return errorText; }
  unsigned framebuffer() const { return framebufferName; }
  unsigned colorTexture() const { return textureName; }
  int width() const { return widthPx; }
  int height() const { return heightPx; }
  // GL_RENDERER of the context ("llvmpipe (...)" on Mesa's software rasteriser).
  std::string renderer() const;

 private:
  bool makeFramebuffer(int width, int height);

  std::unique_ptr<GlContext> context;
  unsigned framebufferName = 0;  // 0 when not created
  unsigned textureName = 0;
  int widthPx = 0;
  int heightPx = 0;
  std::string errorText;
};

}  // namespace fx::host
