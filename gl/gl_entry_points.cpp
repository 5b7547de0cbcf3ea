// The process-wide entry-point table: one typed pointer per PLUMORA_GL_ENTRY_POINTS entry, null
// until the loader fills it.
#include "gl/gl_api.h"

namespace fx {

#define PLUMORA_GL_DEFINE_POINTER(ret, name, params) name##Fn name = nullptr;
PLUMORA_GL_ENTRY_POINTS(PLUMORA_GL_DEFINE_POINTER)
PLUMORA_GL_OPTIONAL_ENTRY_POINTS(PLUMORA_GL_DEFINE_POINTER)
#undef PLUMORA_GL_DEFINE_POINTER

}  // namespace fx
