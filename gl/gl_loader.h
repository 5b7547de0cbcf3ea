// The run-time GL entry-point loader: resolves one name, fills the process-wide table declared in
// gl/gl_api.h, and guards the fill so it runs on GL instantiations until one finds it complete.
#pragma once

namespace fx {

// The two platform answers the resolver combines: "ask the driver" (wglGetProcAddress,
// eglGetProcAddress, glXGetProcAddressARB) and "ask the GL library" (the exports of opengl32.dll,
// libOpenGL.so.0 or libGL.so.1). Either may answer null.
struct GlProcSource {
  void* (*askDriver)(const char* name);
  void* (*askLibrary)(const char* name);
};

// Returns the address of the named GL function, or null. The driver's answers 0, 1, 2, 3 and -1
// count as "not found" and fall through to the GL library's exports.
void* resolveGlProc(const char* name);

// Fills every table slot in load order, then the optional slots (which may stay null); returns 0
// when all 68 required ones are present (at once, without any
// lookup, after an earlier complete pass) and 1 when at least one is missing.
int loadGlEntryPoints();

// Runs the load until one pass finds the table complete and answers true ever after without a
// lookup; a call while the table is incomplete loads again (the earlier attempt may have had no
// context current) and answers false when entry points are still missing.
bool ensureGlLoaded();

// Replaces the platform answers (tests only); the default source is the platform's own.
void setGlProcSourceForTesting(GlProcSource source);

// Puts the loader back in its library-load state: platform source, null table, needs-loading flag
// set, guard not attempted (tests only).
void resetGlLoaderForTesting();

}  // namespace fx
