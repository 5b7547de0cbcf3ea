// GlContext: the headless host's OpenGL 4.1 core context, made through the OS's own interface:
// surfaceless EGL on Linux (posix_gl_context.cpp), WGL on a hidden window on Windows
// (win32_gl_context.cpp). The host draws into its own framebuffer object, never into a window.
#pragma once

#include <memory>
#include <string>

namespace fx::host {

class GlContext {
 public:
  GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  // Creates the context and makes it current. On false, error holds a sentence naming the step
  // that failed.
  bool create(std::string& error);

  // Makes the context current on the calling thread.
  bool makeCurrent();

  // Releases the context (un-current first when it is current here). Safe twice.
  void destroy();

  bool valid() const;

 private:
  struct Native;  // the OS's handles; null when not created
  std::unique_ptr<Native> native;
};

}  // namespace fx::host
