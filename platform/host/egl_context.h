// EglContext: a surfaceless EGL display on Mesa (EGL_PLATFORM_SURFACELESS_MESA) and one OpenGL
// 4.1 core context on it, for the headless host. Needs no window system and no GPU: without a
// render node Mesa answers with its llvmpipe software rasteriser.
#pragma once

#include <string>

namespace fx::host {

class EglContext {
 public:
  EglContext() = default;
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;
  ~EglContext();

  // Opens the display, creates the context and makes it current. On false, error holds a
  // sentence naming the step that failed.
  bool create(std::string& error);

  // Makes the context current on the calling thread (no surface).
  bool makeCurrent();

  // Releases the context (un-current first when it is current here). Safe twice.
  void destroy();

  bool valid() const { return context != nullptr; }

 private:
  void* display = nullptr;  // EGLDisplay, shared by every context of the process
  void* context = nullptr;  // EGLContext
};

}  // namespace fx::host
