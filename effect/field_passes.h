// The distance-field passes of a field rebuild: from the coverage mask to the letter distance
// field, the reach texture and the depth texture, with their render targets.
#pragma once

#include "effect/field_cache.h"

namespace fx {
class GlState;
}

namespace plumora {

struct InkResources;

// Ensures the six field targets at maskW x maskH and creates the four temporaries. Returns true
// when all ten exist; on false the temporaries are released again and nothing may draw.
bool prepareFieldTargets(InkResources& res, int maskW, int maskH);

// Releases seed textures A and B and the reach and lean scratch targets. Safe when they are empty.
void releaseFieldTemporaries(InkResources& res);

// Runs the seed, jump-flood, distance and column-distance passes from the coverage mask into the
// letter distance field, reach, depth, lean and open textures, then unbinds units 0 and 1 (unit 1
// stays active). Needs prepareFieldTargets to have succeeded at the same size. Adds its passes to
// counts.
void renderDistanceFields(fx::GlState& gl, InkResources& res, int maskW, int maskH,
                          FieldPassCounts& counts);

}  // namespace plumora
