// The programs of kInkPrograms and the store of ink_main variants, built once per GL context and
// shared by the instances made in it: a second instance in a context compiles nothing. Names are
// per context (or share group, which cannot be asked for portably), so the context current at
// instantiation is the key; an instance in another context builds a set of its own. A set is
// counted by its users and deleted with the last one, in its release call with the context
// current; destructors do no GL work.
//
// Sharing makes a program's uniform values shared state: every pass sets every uniform it draws
// with, on every draw (the uniform tables of effect/frame/uniform_fields.h for the composite and
// the turbulence, the field passes and the glow and paper passes for theirs). What is an
// instance's own stays in its InkResources: targets, mesh, atlas, the uniform-location caches of
// its borrowed programs, its variant requests and the program it last composited with.
//
// Threads: hosts may drive instances of different contexts on different threads. The list of
// sets is guarded by a lock that is never held across a GL call; a set itself is only touched
// with its context current, which one thread has at a time.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>

#include "effect/programs/ink_main_variants.h"
#include "effect/programs/ink_resources.h"
#include "gl/shader_program.h"

namespace plumora {

struct InkProgramSet {
  // The programs in the order of kInkPrograms (an instance borrows them into its InkResources).
  std::array<fx::ShaderProgram, std::size(kInkPrograms)> programs;
  InkMainVariantStore variants;
  // Programs built before the first failure; all of them when the set is complete.
  int builtCount = 0;
  bool complete() const { return builtCount == static_cast<int>(programs.size()); }

  // Bookkeeping of the shared list (under its lock).
  void* context = nullptr;  // the context it was built in; null: not shared
  int users = 0;
  bool listed = false;  // in the shared list, where later instances of the context find it
  bool lost = false;    // its context is gone: its names are forgotten, never deleted
};

// Returns the program set of the current context with one user more: the listed one when there
// is one (building nothing), else a new one built now from `sources` in kInkPrograms' order,
// stopping at the first failure (a failure is reported under the program's name). Only a complete
// set built from the embedded sources in a context the platform can name is listed; others are
// the caller's alone. Never null. Needs the context current.
InkProgramSet* acquireInkProgramSet(const InkProgramSources& sources);

// One user less; the last one deletes the programs and variants (the context must be current)
// and the set. Null is ignored.
void releaseInkProgramSet(InkProgramSet* set);

// Number of listed sets (tests).
int listedInkProgramSets();

}  // namespace plumora
