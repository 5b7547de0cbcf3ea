// GlContext on Windows: a hidden window with an RGBA pixel format, a legacy WGL context to reach
// wglCreateContextAttribsARB, then the 4.1 core context the host draws with (into its own
// framebuffer object; the window is never shown).
#include <windows.h>

#include <GL/gl.h>

#include "platform/host/gl_context.h"
#include "platform/host/win32_host_gl.h"

namespace fx::host {
namespace {

// WGL_ARB_create_context and WGL_ARB_create_context_profile values.
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfileBit = 0x0001;
using CreateContextAttribsFn = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

// Registered once per process and reused by the window of every GlContext.
constexpr const char* kWindowClass = "PlumoraHeadlessGl";

// Formats the thread's last system error as " (error 1234)".
std::string lastErrorText() {
  return " (error " + std::to_string(GetLastError()) + ")";
}

// Registers the window class once per process; an existing registration counts as success.
bool registerWindowClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  // CS_OWNDC gives the window its own device context, so the handle from GetDC and its pixel
  // format stay valid for the context's whole life.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  // A later create in the same process finds the class registered, which is why
  // ERROR_CLASS_ALREADY_EXISTS counts as success.
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

struct GlContext::Native {
  HWND window = nullptr;  // hidden; carries the pixel format
  HDC deviceContext = nullptr;
  HGLRC context = nullptr;  // the 4.1 core context
};

GlContext::GlContext() = default;

GlContext::~GlContext() {
  destroy();
}

bool GlContext::create(std::string& error) {
  destroy();
  // destroy() first, so a second create releases the earlier window and context; each failure path
  // below calls destroy() again, undoing whichever steps succeeded.
  native = std::make_unique<Native>();
  Native& n = *native;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!registerWindowClass(instance)) {
    error = "cannot register the hidden window's class" + lastErrorText();
    destroy();
    return false;
  }
  // The window is never shown; drawing goes into the host's own framebuffer object, so its small
  // size does not limit rendering.
  n.window = CreateWindowExA(0, kWindowClass, "Plumora headless GL", WS_OVERLAPPEDWINDOW, 0, 0, 64,
                             64, nullptr, nullptr, instance, nullptr);
  if (n.window == nullptr) {
    error = "cannot create the hidden window" + lastErrorText();
    destroy();
    return false;
  }
  n.deviceContext = GetDC(n.window);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.cDepthBits = 24;
  format.cStencilBits = 8;
  format.iLayerType = PFD_MAIN_PLANE;
  // A null device context skips ChoosePixelFormat and takes the same failure path as a format that
  // cannot be matched.
  const int formatIndex = n.deviceContext ? ChoosePixelFormat(n.deviceContext, &format) : 0;
  // A window's pixel format can be set only once, so each create needs its own new window.
  if (formatIndex == 0 || !SetPixelFormat(n.deviceContext, formatIndex, &format)) {
    error = "no RGBA pixel format with OpenGL support" + lastErrorText();
    destroy();
    return false;
  }

  // wglCreateContextAttribsARB is only answered while some context is current.
  HGLRC legacy = wglCreateContext(n.deviceContext);
  if (legacy == nullptr || !wglMakeCurrent(n.deviceContext, legacy)) {
    error = "cannot create a legacy WGL context" + lastErrorText();
    if (legacy) wglDeleteContext(legacy);
    destroy();
    return false;
  }
  const auto createContextAttribs = reinterpret_cast<CreateContextAttribsFn>(
      reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
  const int attributes[] = {kContextMajorVersion,   4, kContextMinorVersion, 1, kContextProfileMask,
                            kContextCoreProfileBit, 0};
  // A null share context gives the core context no objects in common with any other.
  n.context =
      createContextAttribs ? createContextAttribs(n.deviceContext, nullptr, attributes) : nullptr;
  // The legacy context is released and deleted whether or not the core context was made; it served
  // only to resolve the function.
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  if (n.context == nullptr) {
    // A null function pointer means the driver lacks the extension; otherwise the driver refused
    // the 4.1 core attributes.
    error = createContextAttribs ? "cannot create an OpenGL 4.1 core context" + lastErrorText()
                                 : "the driver has no wglCreateContextAttribsARB";
    destroy();
    return false;
  }
  if (!makeCurrent()) {
    error = "cannot make the OpenGL 4.1 core context current" + lastErrorText();
    destroy();
    return false;
  }
  // The host's GL functions are loaded only once the core context is current, and a failure there
  // tears the whole context down.
  if (!loadHostGlFunctions(error)) {
    destroy();
    return false;
  }
  return true;
}

bool GlContext::makeCurrent() {
  return native && native->context && wglMakeCurrent(native->deviceContext, native->context);
}

void GlContext::destroy() {
  if (!native) return;
  Native& n = *native;
  if (n.context) {
    // The context is un-current only on the thread that holds it; it is deleted either way.
    if (wglGetCurrentContext() == n.context) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(n.context);
  }
  // The device context is released before its window is destroyed.
  if (n.deviceContext) ReleaseDC(n.window, n.deviceContext);
  if (n.window) DestroyWindow(n.window);
  native.reset();
}

bool GlContext::valid() const {
  return native && native->context != nullptr;
}

}  // namespace fx::host
