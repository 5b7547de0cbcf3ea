// Whether a frame can reuse the distance fields of the last rebuild by sampling them at an offset:
// when only "Position X" / "Position Y" changed and the title stays clear of every frame edge, the
// fields at the new position are those of the last rebuild moved with the title. Pure CPU.
#pragma once

#include "effect/fields/field_cache.h"

namespace plumora {

// How far the title moved since the fields were built, frame uv (0..1 across the frame): the
// composite reads a field at uv - offset. Zero right after a rebuild.
struct FieldShift {
  float x = 0.0f;
  float y = 0.0f;
};

// Tells whether the fields of `cache` serve a frame keyed `key` and, if so, at which offset: the
// keys agree apart from the position, and the title's quads lay inside the mask when the fields
// were built and still do at the new position (a title that meets an edge is cut there, and the
// cut moves with it). A title without visible lines never moves anything: offset zero. False when
// the cache is dirty.
bool fieldsFollowTitle(const FieldCache& cache, const FieldKey& key, FieldShift& shift);

}  // namespace plumora
