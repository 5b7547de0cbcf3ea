// GlContext on Linux: the surfaceless EGL context.
#include "platform/host/egl_context.h"
#include "platform/host/gl_context.h"

namespace fx::host {

// Native holds one EglContext, so create, makeCurrent, destroy and valid all forward to it.
struct GlContext::Native {
  EglContext egl;
};

GlContext::GlContext() = default;

GlContext::~GlContext() {
  destroy();
}

bool GlContext::create(std::string& error) {
  destroy();
  // A fresh Native per create; on failure it is dropped, so valid() and makeCurrent() answer false
  // through the null pointer.
  native = std::make_unique<Native>();
  if (!native->egl.create(error)) {
    native.reset();
    return false;
  }
  return true;
}

bool GlContext::makeCurrent() {
  return native && native->egl.makeCurrent();
}

void GlContext::destroy() {
  native.reset();  // EglContext releases itself
}

bool GlContext::valid() const {
  return native && native->egl.valid();
}

}  // namespace fx::host
