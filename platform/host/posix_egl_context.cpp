// EglContext: surfaceless Mesa display and a 4.1 core context.
#include "platform/host/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace fx::host {
namespace {

// The display is shared by all contexts of the process and terminated with the last of them:
// terminating it earlier would destroy the other contexts under their owners.
std::mutex displayMutex;
EGLDisplay sharedDisplay = EGL_NO_DISPLAY;
int displayUsers = 0;

// Formats the thread's last EGL error as " (EGL error 0x3001)".
std::string eglErrorText() {
  char text[32];
  std::snprintf(text, sizeof text, " (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
  return text;
}

// Tells whether the space-separated extension list holds name exactly.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

// Opens (or shares) the surfaceless display; error names the missing piece.
// Keeps the GL driver Mesa loaded for the display resident until the process ends. eglTerminate
// unloads it, and memory reachable only from the unloaded driver's globals then shows up in leak
// checkers as ours; a host process keeps its driver loaded anyway.
void pinLoadedDrivers() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

EGLDisplay acquireDisplay(std::string& error) {
  std::lock_guard<std::mutex> lock(displayMutex);
  if (displayUsers > 0) {
    ++displayUsers;
    return sharedDisplay;
  }
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install Mesa's EGL";
    return EGL_NO_DISPLAY;
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    error = "EGL does not provide eglGetPlatformDisplayEXT";
    return EGL_NO_DISPLAY;
  }
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error = "cannot open the surfaceless EGL display";
    return EGL_NO_DISPLAY;
  }
  EGLint major = 0;
  EGLint minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    error = "eglInitialize failed on the surfaceless display" + eglErrorText();
    return EGL_NO_DISPLAY;
  }
  sharedDisplay = display;
  displayUsers = 1;
  return display;
}

void releaseDisplay() {
  std::lock_guard<std::mutex> lock(displayMutex);
  if (displayUsers > 0 && --displayUsers == 0) {
    eglTerminate(sharedDisplay);
    sharedDisplay = EGL_NO_DISPLAY;
  }
}

}  // namespace

EglContext::~EglContext() {
  destroy();
}

bool EglContext::create(std::string& error) {
  destroy();
  EGLDisplay eglDisplay = acquireDisplay(error);
  if (eglDisplay == EGL_NO_DISPLAY) return false;
  display = eglDisplay;

  const char* extensions = eglQueryString(eglDisplay, EGL_EXTENSIONS);
  if (!hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
    error = "EGL display cannot make a context current without a surface";
    destroy();
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL does not offer desktop OpenGL (eglBindAPI(EGL_OPENGL_API) failed)";
    destroy();
    return false;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  if (!eglChooseConfig(eglDisplay, configAttributes, &config, 1, &configCount) || configCount < 1) {
    // A context without a config still works when the display supports it.
    config = nullptr;
    if (!hasExtension(extensions, "EGL_KHR_no_config_context")) {
      error = "EGL has no OpenGL config on the surfaceless display";
      destroy();
      return false;
    }
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      4,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      1,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  context = eglCreateContext(eglDisplay, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    context = nullptr;
    error = "cannot create an OpenGL 4.1 core context" + eglErrorText() +
            "; Mesa's llvmpipe provides one (Debian: libegl-mesa0, libgl1-mesa-dri)";
    destroy();
    return false;
  }
  if (!makeCurrent()) {
    error = "cannot make the OpenGL 4.1 core context current without a surface";
    destroy();
    return false;
  }
  pinLoadedDrivers();
  return true;
}

bool EglContext::makeCurrent() {
  if (!context) return false;
  return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

void EglContext::destroy() {
  if (!display) return;
  if (context) {
    if (eglGetCurrentContext() == context) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, context);
    context = nullptr;
  }
  display = nullptr;
  releaseDisplay();
}

}  // namespace fx::host
