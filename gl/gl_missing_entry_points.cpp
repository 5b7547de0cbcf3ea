/*
 * Lists the names of required GL entry points still null after loading, separated by commas, for
 * start-up error messages.
 */
#include "gl/gl_missing_entry_points.h"

#include "gl/gl_api.h"

namespace fx {

std::string missingGlEntryPoints() {
  std::string names;
#define PLUMORA_GL_NAME_IF_MISSING(ret, name, params) \
  if (name == nullptr) names.append(names.empty() ? "" : ", ").append(#name);
  PLUMORA_GL_ENTRY_POINTS(PLUMORA_GL_NAME_IF_MISSING)
#undef PLUMORA_GL_NAME_IF_MISSING
  return names;
}

}  // namespace fx
