// The OS calls behind the GL entry-point resolver (gl/gl_loader.h), and what the platform's GL
// lacks. Each platform provides them in its own file: win32_, posix_ and web_gl_proc.cpp.
#pragma once

namespace fx {

// Asks the driver of the current context for the named function (wglGetProcAddress on Windows;
// eglGetProcAddress or glXGetProcAddressARB on Linux). May answer null or a sentinel value.
void* askDriverForGlProc(const char* name);

// Looks the name up among the exports of the system GL library, opened once per process (a failed
// open is remembered too). Answers null when the library or the export is missing.
void* askLibraryForGlProc(const char* name);

// Identifies the GL context current on the calling thread (wglGetCurrentContext; on Linux the EGL
// or GLX context, asked only of a library the process has loaded already): an opaque handle, null
// when none is current or the platform cannot tell. An instance remembers the one it was made in
// and touches GL only while that one is current.
void* currentGlContext();

// Tells whether the platform's GL has the desktop-only pixel-store parameters (swap bytes, LSB
// first). WebGL2 lacks them: asking for them there raises GL_INVALID_ENUM, which would fail the
// upload that asked.
bool glHasDesktopPixelStore();

}  // namespace fx
