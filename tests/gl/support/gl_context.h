// The GL tier's shared context: one HeadlessGl per test process, created on first use, with the
// entry-point table filled. Test files include gl/gl_api.h; this header includes no GL header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless_gl.h"

namespace fx::test {

// Size (px) of the shared host framebuffer.
inline constexpr int kHostWidth = 64;
inline constexpr int kHostHeight = 48;

// Returns the shared context, made current, or null with the reason in why when no 4.1 core
// context can be made or the entry points cannot be loaded.
host::HeadlessGl* sharedGl(std::string& why);

// --- read-back probes (through the system GL headers, outside the plug-in's table) --------------
// Returns an integer parameter of a 2D texture (binding restored).
int textureParameter(unsigned texture, unsigned pname);
// Reads level 0 of a 2D texture as floats with components per texel (1 = RED, 4 = RGBA).
bool readTextureFloats(unsigned texture, int width, int height, int components, float* out);
// Reads a framebuffer's colour attachment 0 as RGBA floats, rows bottom-up.
bool readFramebufferFloats(unsigned framebuffer, int width, int height, float* rgba);
// Tells whether name is a live GL program.
bool isProgram(unsigned name);
// Tells whether name is a live GL texture / framebuffer.
bool isTexture(unsigned name);
bool isFramebuffer(unsigned name);
// Names of the active uniforms of a linked program ("name[0]" for arrays, as GL reports them).
std::vector<std::string> activeUniforms(unsigned program);
// Reads the current value of a linked program's active uniform as raw 4-byte components: floats
// and float vectors through the float query, integers, booleans and samplers through the integer
// one. Returns the component count, 0 when the program has no such active uniform and -1 for a
// type these probes do not read.
int readUniform(unsigned program, const char* name, std::uint32_t (&components)[4]);
// Reports a GL error left pending by a test step (clears it); 0 for none.
unsigned takeGlError();

}  // namespace fx::test
