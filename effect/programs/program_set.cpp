#include "effect/programs/program_set.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "effect/programs/turb_variants.h"
#include "gl/gl_errors.h"
#include "platform/gl_proc.h"

namespace plumora {

namespace {

// The listed sets, at most one per context. Function-local: an instance may be made while other
// statics are still being set up.
struct SetList {
  std::mutex lock;
  std::vector<InkProgramSet*> sets;
};

SetList& setList() {
  static SetList list;
  return list;
}

bool sameSources(const InkProgramSources& a, const InkProgramSources& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool buildProgram(const InkProgram& entry, const InkProgramSources& sources,
                  fx::ShaderProgram& program) {
  const char* source = sources.*entry.source;
  if (source == nullptr) return false;
  switch (entry.kind) {
    case ProgramKind::kFullscreen:
      return program.build(source, entry.name);
    case ProgramKind::kGlyph:
      // The msdf library is not expanded by build itself; the copy lives only for this build.
      return sources.glyphVert != nullptr &&
             program.build(fx::expandMsdfInclude(source).c_str(), entry.name, sources.glyphVert);
    case ProgramKind::kTurbUp:
    case ProgramKind::kTurbDown:
      return program.build(
          turbVariantSource(source, entry.kind == ProgramKind::kTurbUp ? 0 : 1).c_str(),
          entry.name);
  }
  return false;
}

void buildSet(InkProgramSet& set, const InkProgramSources& sources) {
  for (std::size_t i = 0; i < set.programs.size(); ++i) {
    if (!buildProgram(kInkPrograms[i], sources, set.programs[i])) return;
    ++set.builtCount;
  }
  set.variants.create(sources.inkMain, driverCompilesInParallel());
}

// Tells whether the names of a listed set still are our programs in the current context: linked,
// with their shaders detached. A host that destroyed a context with instances alive (say, after
// a deinstantiation refused for want of that context) may make a new one at the same address,
// where those names are unused or another's. The queries' errors are taken aside, the host's own
// pending ones raised again.
bool stillOurs(const InkProgramSet& set) {
  const fx::PendingGlErrors pending = fx::takePendingGlErrors();
  bool ours = true;
  for (const fx::ShaderProgram& program : set.programs) {
    GLint linked = GL_FALSE;
    GLint attached = -1;
    fx::glGetProgramiv(program.program(), GL_LINK_STATUS, &linked);
    fx::glGetProgramiv(program.program(), GL_ATTACHED_SHADERS, &attached);
    if (glGetError() != GL_NO_ERROR || linked != GL_TRUE || attached != 0) {
      ours = false;
      break;
    }
  }
  fx::restorePendingGlErrors(pending);
  return ours;
}

// Finds the listed set of context and counts one user more; null when there is none.
InkProgramSet* findListed(void* context) {
  SetList& list = setList();
  const std::lock_guard<std::mutex> hold(list.lock);
  for (InkProgramSet* set : list.sets) {
    if (set->context == context) {
      ++set->users;
      return set;
    }
  }
  return nullptr;
}

void unlist(SetList& list, InkProgramSet* set) {
  if (!set->listed) return;
  std::erase(list.sets, set);
  set->listed = false;
}

}  // namespace

InkProgramSet* acquireInkProgramSet(const InkProgramSources& sources) {
  void* context = fx::currentGlContext();
  const bool shareable = context != nullptr && sameSources(sources, defaultInkProgramSources());
  if (shareable) {
    if (InkProgramSet* found = findListed(context)) {
      if (stillOurs(*found)) return found;
      {
        SetList& list = setList();
        const std::lock_guard<std::mutex> hold(list.lock);
        found->lost = true;
        unlist(list, found);
      }
      releaseInkProgramSet(found);
    }
  }
  auto* set = new InkProgramSet;
  set->users = 1;
  buildSet(*set, sources);
  if (shareable && set->complete()) {
    SetList& list = setList();
    const std::lock_guard<std::mutex> hold(list.lock);
    // Another set of this context cannot have been listed meanwhile: a context is current on one
    // thread at a time, and this thread built without a break.
    set->context = context;
    set->listed = true;
    list.sets.push_back(set);
  }
  return set;
}

void releaseInkProgramSet(InkProgramSet* set) {
  if (set == nullptr) return;
  bool last = false;
  bool lost = false;
  {
    SetList& list = setList();
    const std::lock_guard<std::mutex> hold(list.lock);
    last = --set->users == 0;
    if (last) unlist(list, set);
    lost = set->lost;
  }
  if (!last) return;
  for (fx::ShaderProgram& program : set->programs) {
    if (lost) {
      program.forget();
    } else {
      program.release();
    }
  }
  if (lost) {
    set->variants.forget();
  } else {
    set->variants.release();
  }
  delete set;
}

int listedInkProgramSets() {
  SetList& list = setList();
  const std::lock_guard<std::mutex> hold(list.lock);
  return static_cast<int>(list.sets.size());
}

}  // namespace plumora
