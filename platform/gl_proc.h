// The two OS calls behind the GL entry-point resolver (gl/gl_loader.h). Each OS provides them in
// its own file: win32_gl_proc.cpp, posix_gl_proc.cpp.
#pragma once

namespace fx {

// Asks the driver of the current context for the named function (wglGetProcAddress on Windows;
// eglGetProcAddress or glXGetProcAddressARB on Linux). May answer null or a sentinel value.
void* askDriverForGlProc(const char* name);

// Looks the name up among the exports of the system GL library, opened once per process (a failed
// open is remembered too). Answers null when the library or the export is missing.
void* askLibraryForGlProc(const char* name);

}  // namespace fx
