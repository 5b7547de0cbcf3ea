// The query instance (answers parameter queries that name no instance), the instantiation and
// deinstantiation of drawing instances with GL, and the set of ids that are alive. Hosts may make
// and use instances on several threads, and the first instance on each thread may come at the same
// moment: the query instance is made once, under a lock, and published complete.
#pragma once

#include <cstdint>

#include "platform/ffgl_plugin.h"
#include "platform/ffgl_types.h"

namespace fx {

// The query instance, or null when it does not exist.
CFFGLPlugin* queryInstance();
// Makes the query instance when it is missing; false when it cannot be made.
bool ensureQueryInstance();
// Deletes the query instance if present (code 2).
void deleteQueryInstance();

// Code 18: a new running instance's id, or FF_FAIL; a failure leaves no instance behind. The id
// is alive until code 19 deletes it.
std::uint64_t instantiateGl(const FFGLViewportStruct* viewport);
// Code 19: forgets the id, disconnects if connected, releases GL, deletes the instance; FF_SUCCESS.
std::uint32_t deinstantiateGl(CFFGLPlugin* instance);

// True when `instance` was made by instantiateGl and not yet deinstantiated. A host that calls
// with a stale id must get failure, never a use of freed memory.
bool isLiveInstance(const CFFGLPlugin* instance);

}  // namespace fx
