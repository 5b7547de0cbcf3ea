// The OpenGL 4.1 core surface the plug-in uses: GL types, enum values, the 16 functions linked
// by name from the system GL library, PLUMORA_GL_ENTRY_POINTS, the single list of the 68 entry
// points loaded at run time, in load order, and PLUMORA_GL_OPTIONAL_ENTRY_POINTS, those an
// extension brings, which may be missing.
//
// This is the only header through which the plug-in reaches GL. It declares everything itself, so
// the plug-in builds the same way for Windows (where the toolchain ships only a GL 1.1 header) and
// Linux. Do not include it in a translation unit that also includes a system GL header: the enum
// macros below would be defined twice.
#pragma once

#include <cstddef>
#include <cstdint>

// --- types ---------------------------------------------------------------------------------------
using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLbyte = signed char;
using GLubyte = unsigned char;
using GLshort = short;
using GLushort = unsigned short;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLchar = char;
using GLintptr = std::ptrdiff_t;
using GLsizeiptr = std::ptrdiff_t;
using GLuint64 = std::uint64_t;
using GLint64 = std::int64_t;
using GLsync = struct __GLsync*;

// --- enum values ---------------------------------------------------------------------------------
#define GL_FALSE 0
#define GL_TRUE 1
#define GL_NO_ERROR 0
#define GL_ZERO 0
#define GL_ONE 1
// drawFullscreen draws three vertices in this mode, one triangle.
#define GL_TRIANGLES 0x0004
#define GL_SRC_ALPHA 0x0302
// Used with GL_ONE or GL_SRC_ALPHA as the source factor in GlState's blend presets.
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
// restorePendingGlErrors raises this one again by calling glEnable with 0.
#define GL_INVALID_ENUM 0x0500
// Raised again by setting the unpack alignment to 3.
#define GL_INVALID_VALUE 0x0501
// Raised again by binding a vertex-array name that was never generated.
#define GL_INVALID_OPERATION 0x0502
// No call raises this one on purpose, so restorePendingGlErrors drops it.
#define GL_OUT_OF_MEMORY 0x0505
// Raised again by clearing into a framebuffer that has no attachments.
#define GL_INVALID_FRAMEBUFFER_OPERATION 0x0506
// GlState passes this so one glPolygonMode call sets both faces.
#define GL_FRONT_AND_BACK 0x0408
// guardCachedPasses queries this into a two-element array and reads only the first value.
#define GL_POLYGON_MODE 0x0B40
// beginFrame disables this capability and the ones after it without first asking their state.
#define GL_CULL_FACE 0x0B44
#define GL_DEPTH_TEST 0x0B71
#define GL_DEPTH_WRITEMASK 0x0B72
#define GL_STENCIL_TEST 0x0B90
#define GL_VIEWPORT 0x0BA2
#define GL_BLEND 0x0BE2
// Disabled only outside Emscripten, because WebGL2 has no logic op.
#define GL_COLOR_LOGIC_OP 0x0BF2
// The query writes four ints, x, y, width and height, which noScissor hands back to glScissor.
#define GL_SCISSOR_BOX 0x0C10
#define GL_SCISSOR_TEST 0x0C11
// beginFrame sets all four channels on rather than reading this mask.
#define GL_COLOR_WRITEMASK 0x0C23
// The pixel-store names here set how glPixelStorei lays out rows for uploads (UNPACK) and
// read-backs (PACK).
#define GL_UNPACK_SWAP_BYTES 0x0CF0
#define GL_UNPACK_LSB_FIRST 0x0CF1
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#define GL_UNPACK_SKIP_ROWS 0x0CF3
#define GL_UNPACK_SKIP_PIXELS 0x0CF4
// Valid values are 1, 2, 4 and 8; raise() passes 3 to get GL_INVALID_VALUE.
#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_PACK_SWAP_BYTES 0x0D00
#define GL_PACK_LSB_FIRST 0x0D01
#define GL_PACK_ROW_LENGTH 0x0D02
#define GL_PACK_SKIP_ROWS 0x0D03
#define GL_PACK_SKIP_PIXELS 0x0D04
#define GL_PACK_ALIGNMENT 0x0D05
// A glGetIntegerv query giving the largest width or height a texture may have.
#define GL_MAX_TEXTURE_SIZE 0x0D33
#define GL_TEXTURE_2D 0x0DE1
#define GL_UNSIGNED_BYTE 0x1401
#define GL_FLOAT 0x1406
#define GL_HALF_FLOAT 0x140B
// The buffer argument of glClearBufferfv; raise() clears draw buffer 0 of this kind.
#define GL_COLOR 0x1800
#define GL_RED 0x1903
#define GL_RGBA 0x1908
// GL_RENDERER and GL_VERSION are strings read through glGetString.
#define GL_RENDERER 0x1F01
#define GL_VERSION 0x1F02
// In a core context the extension list is read one name at a time with glGetStringi, counted by
// GL_NUM_EXTENSIONS.
#define GL_EXTENSIONS 0x1F03
// guardCachedPasses assumes this mode when glPolygonMode is unavailable, so it then changes and
// restores nothing.
#define GL_FILL 0x1B02
#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
// The mask bit for colour, as glBlitFramebuffer takes it.
#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_FUNC_ADD 0x8006
// The alpha equation of blendSumColorMaxAlpha, keeping the larger of source and destination alpha.
#define GL_MAX 0x8008
#define GL_BLEND_EQUATION_RGB 0x8009
#define GL_RGBA8 0x8058
#define GL_TEXTURE_BINDING_2D 0x8069
#define GL_PACK_SKIP_IMAGES 0x806B
#define GL_PACK_IMAGE_HEIGHT 0x806C
#define GL_UNPACK_SKIP_IMAGES 0x806D
#define GL_UNPACK_IMAGE_HEIGHT 0x806E
// beginFrame disables this along with the rasterizer discard.
#define GL_SAMPLE_ALPHA_TO_COVERAGE 0x809E
#define GL_BLEND_DST_RGB 0x80C8
#define GL_BLEND_SRC_RGB 0x80C9
#define GL_BLEND_DST_ALPHA 0x80CA
#define GL_BLEND_SRC_ALPHA 0x80CB
// A texture wrap mode that repeats the edge texel instead of wrapping around.
#define GL_CLAMP_TO_EDGE 0x812F
#define GL_RG 0x8227
#define GL_R8 0x8229
#define GL_RG8 0x822B
#define GL_R16F 0x822D
#define GL_R32F 0x822E
#define GL_RG16F 0x822F
#define GL_RG32F 0x8230
// Units are addressed as GL_TEXTURE0 plus the unit index; GlState adds the index after casting it
// to GLenum.
#define GL_TEXTURE0 0x84C0
// guardCachedPasses reads the active unit first and sets it back after walking the guarded units.
#define GL_ACTIVE_TEXTURE 0x84E0
// beginFrame reads the host's vertex array from here, and endFrame binds it again.
#define GL_VERTEX_ARRAY_BINDING 0x85B5
#define GL_RGBA32F 0x8814
// guardCachedPasses reads this per unit while that unit is active.
#define GL_SAMPLER_BINDING 0x8919
#define GL_RGBA16F 0x881A
#define GL_BLEND_EQUATION_ALPHA 0x883D
// endFrame binds 0 here instead of restoring a host buffer.
#define GL_ARRAY_BUFFER 0x8892
#define GL_ELEMENT_ARRAY_BUFFER 0x8893
#define GL_ARRAY_BUFFER_BINDING 0x8894
#define GL_ELEMENT_ARRAY_BUFFER_BINDING 0x8895
#define GL_STATIC_DRAW 0x88E4
#define GL_DYNAMIC_DRAW 0x88E8
#define GL_PIXEL_PACK_BUFFER 0x88EB
#define GL_PIXEL_UNPACK_BUFFER 0x88EC
#define GL_PIXEL_PACK_BUFFER_BINDING 0x88ED
#define GL_PIXEL_UNPACK_BUFFER_BINDING 0x88EF
#define GL_UNIFORM_BUFFER_BINDING 0x8A28
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_VERTEX_SHADER 0x8B31
#define GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS 0x8B4D
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#define GL_INFO_LOG_LENGTH 0x8B84
#define GL_ATTACHED_SHADERS 0x8B85
#define GL_CURRENT_PROGRAM 0x8B8D
// bindTexture records units bound with this target in arrayUnits so endFrame also unbinds it
// there.
#define GL_TEXTURE_2D_ARRAY 0x8C1A
#define GL_TEXTURE_BINDING_2D_ARRAY 0x8C1D
// beginFrame disables this, since while it is on nothing is rasterized.
#define GL_RASTERIZER_DISCARD 0x8C89
// raise() reads the current framebuffer through this so it can bind it back after the failing
// clear.
#define GL_FRAMEBUFFER_BINDING 0x8CA6
#define GL_READ_FRAMEBUFFER 0x8CA8
// raise() binds its empty framebuffer only to the draw target, leaving the read binding as it was.
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#define GL_COLOR_ATTACHMENT0 0x8CE0
// Binds read and draw targets together; bindTarget, bindHost and endFrame all use it.
#define GL_FRAMEBUFFER 0x8D40
// The only condition glFenceSync accepts.
#define GL_SYNC_GPU_COMMANDS_COMPLETE 0x9117
// The count of extension names that glGetStringi can be asked for.
#define GL_NUM_EXTENSIONS 0x821D
// This and the next token belong to KHR_parallel_shader_compile, used with the optional
// glMaxShaderCompilerThreadsKHR slot.
#define GL_MAX_SHADER_COMPILER_THREADS_KHR 0x91B0
// Queried with glGetShaderiv or glGetProgramiv to learn whether a compile or link has finished
// without waiting for it.
#define GL_COMPLETION_STATUS_KHR 0x91B1

// --- linked functions ----------------------------------------------------------------------------
// OpenGL 1.0/1.1 functions, imported by name from the system GL library (opengl32.dll on Windows,
// libOpenGL on Linux). On Windows x64 there is a single calling convention, so no APIENTRY is
// needed.
extern "C" {
// These are resolved by the linker, not through fx's table, so they can be called before
// ensureGlLoaded().
void glBindTexture(GLenum target, GLuint texture);
void glBlendFunc(GLenum sfactor, GLenum dfactor);
void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
// Deletes n texture names; the name 0 is ignored.
void glDeleteTextures(GLsizei n, const GLuint* textures);
void glDisable(GLenum cap);
void glDrawArrays(GLenum mode, GLint first, GLsizei count);
// raise() calls this with 0, an invalid capability, to record GL_INVALID_ENUM.
void glEnable(GLenum cap);
void glGenTextures(GLsizei n, GLuint* textures);
// Each call returns one recorded code and clears it; takePendingGlErrors calls it at most 32 times
// in a row.
GLenum glGetError(void);
// Multi-valued queries such as GL_SCISSOR_BOX or GL_POLYGON_MODE write several ints, so the buffer
// must hold them all.
void glGetIntegerv(GLenum pname, GLint* data);
const GLubyte* glGetString(GLenum name);
// raise() uses this with an invalid alignment; GL rejects the call and changes no state.
void glPixelStorei(GLenum pname, GLint param);
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
// Reports a failed allocation only through glGetError, which is why texture creation takes and
// restores the host's pending errors.
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels);
void glTexParameteri(GLenum target, GLenum pname, GLint param);
// bindTarget and bindHost set this to the full size of the target, starting at 0, 0.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
}

// --- run-time entry points -----------------------------------------------------------------------
// X(return type, name, (parameters)) for each of the 68 entry points, in load order. Adding an
// entry point is one line here; the typedefs, the table and the load loop follow from the list.
#define PLUMORA_GL_ENTRY_POINTS(X)                                                                 \
  /* texture units and blending */                                                                 \
  X(void, glActiveTexture, (GLenum texture))                                                       \
  X(void, glBlendEquation, (GLenum mode))                                                          \
  X(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha))                             \
  X(void, glBlendFuncSeparate,                                                                     \
    (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha))              \
  X(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                 \
  X(void, glTexImage3D,                                                                            \
    (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,              \
     GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels))                 \
  X(void, glTexSubImage3D,                                                                         \
    (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,       \
     GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels))               \
  /* buffers */                                                                                    \
  X(void, glGenBuffers, (GLsizei n, GLuint * buffers))                                             \
  X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers))                                     \
  X(void, glBindBuffer, (GLenum target, GLuint buffer))                                            \
  X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))          \
  X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))    \
  X(void*, glMapBufferRange,                                                                       \
    (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access))                        \
  X(GLboolean, glUnmapBuffer, (GLenum target))                                                     \
  /* shaders and programs */                                                                       \
  X(GLuint, glCreateShader, (GLenum type))                                                         \
  X(void, glShaderSource,                                                                          \
    (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))              \
  X(void, glCompileShader, (GLuint shader))                                                        \
  X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * params))                            \
  X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * log))    \
  X(void, glDeleteShader, (GLuint shader))                                                         \
  X(GLuint, glCreateProgram, (void))                                                               \
  X(void, glAttachShader, (GLuint program, GLuint shader))                                         \
  X(void, glDetachShader, (GLuint program, GLuint shader))                                         \
  X(void, glLinkProgram, (GLuint program))                                                         \
  X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * params))                          \
  X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * log))  \
  X(void, glDeleteProgram, (GLuint program))                                                       \
  X(void, glUseProgram, (GLuint program))                                                          \
  X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name))                             \
  X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name))                              \
  X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                \
  X(void, glBindFragDataLocation, (GLuint program, GLuint color, const GLchar* name))              \
  /* uniforms */                                                                                   \
  X(void, glUniform1f, (GLint location, GLfloat v0))                                               \
  X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1))                                   \
  X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2))                       \
  X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))           \
  X(void, glUniform1i, (GLint location, GLint v0))                                                 \
  X(void, glUniform2i, (GLint location, GLint v0, GLint v1))                                       \
  X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value))                     \
  X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value))                     \
  X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value))                     \
  X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value))                     \
  X(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value))                       \
  X(void, glUniformMatrix3fv,                                                                      \
    (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))                    \
  X(void, glUniformMatrix4fv,                                                                      \
    (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))                    \
  /* vertex arrays and drawing */                                                                  \
  X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays))                                         \
  X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                 \
  X(void, glBindVertexArray, (GLuint array))                                                       \
  X(void, glEnableVertexAttribArray, (GLuint index))                                               \
  X(void, glDisableVertexAttribArray, (GLuint index))                                              \
  X(void, glVertexAttribPointer,                                                                   \
    (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,                  \
     const void* pointer))                                                                         \
  X(void, glVertexAttribDivisor, (GLuint index, GLuint divisor))                                   \
  X(void, glDrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instancecount)) \
  X(void, glDrawElementsInstanced,                                                                 \
    (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instancecount))         \
  /* framebuffers */                                                                               \
  X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers))                                   \
  X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                           \
  X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer))                                  \
  X(void, glFramebufferTexture2D,                                                                  \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))             \
  X(void, glFramebufferTextureLayer,                                                               \
    (GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer))                  \
  X(GLenum, glCheckFramebufferStatus, (GLenum target))                                             \
  X(void, glBlitFramebuffer,                                                                       \
    (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,    \
     GLint dstY1, GLbitfield mask, GLenum filter))                                                 \
  X(void, glDrawBuffers, (GLsizei n, const GLenum* bufs))                                          \
  X(void, glGenerateMipmap, (GLenum target))                                                       \
  X(void, glClearBufferfv, (GLenum buffer, GLint drawbuffer, const GLfloat* value))                \
  /* synchronisation and queries */                                                                \
  X(GLsync, glFenceSync, (GLenum condition, GLbitfield flags))                                     \
  X(GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout))                   \
  X(void, glDeleteSync, (GLsync sync))                                                             \
  X(const GLubyte*, glGetStringi, (GLenum name, GLuint index))

// X(return type, name, (parameters)) for each entry point the plug-in uses only when the driver
// offers it; a null slot never fails the load. Callers check the slot (and the extension) first.
#define PLUMORA_GL_OPTIONAL_ENTRY_POINTS(X)                       \
  /* KHR_parallel_shader_compile */                               \
  X(void, glMaxShaderCompilerThreadsKHR, (GLuint count))          \
  /* state a host may leave behind (neither exists in WebGL 2) */ \
  X(void, glBindSampler, (GLuint unit, GLuint sampler))           \
  X(void, glPolygonMode, (GLenum face, GLenum mode))

namespace fx {

// One typed pointer per entry point: fx::glUseProgram and so on. Null until the loader fills them;
// nothing calls through them before ensureGlLoaded() has reported the table complete.
#define PLUMORA_GL_DECLARE_POINTER(ret, name, params) \
  using name##Fn = ret(*) params;                     \
  extern name##Fn name;
// Expands each required entry into a name##Fn pointer type and an extern pointer of that type in
// fx, separate from the global linked functions.
PLUMORA_GL_ENTRY_POINTS(PLUMORA_GL_DECLARE_POINTER)
PLUMORA_GL_OPTIONAL_ENTRY_POINTS(PLUMORA_GL_DECLARE_POINTER)
#undef PLUMORA_GL_DECLARE_POINTER

}  // namespace fx
