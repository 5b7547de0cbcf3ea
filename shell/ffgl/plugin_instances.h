// The query instance (answers parameter queries that name no instance), the instantiation and
// deinstantiation of drawing instances with GL, and the set of ids that are alive. Hosts may make
// and use instances on several threads, and the first instance on each thread may come at the same
// moment: the query instance is made once, under a lock, and published complete.
#pragma once

#include <cstdint>

#include "platform/ffgl_plugin.h"
#include "platform/ffgl_types.h"

namespace fx {

// The query instance, or null when it does not exist. Only for the parameter queries of a host
// that keeps to the call order (no code 2 while another call runs).
CFFGLPlugin* queryInstance();
// Makes the query instance when it is missing; false when it cannot be made.
bool ensureQueryInstance();
// Deletes the query instance if present (code 2). Waits for an instantiation that is reading it.
void deleteQueryInstance();

// Code 18: a new running instance's id, or FF_FAIL; a failure leaves no instance behind. The id
// is alive until code 19 takes it back, and is never handed out again in this process: a stale id
// a host keeps names nothing, even when a new instance lives at the old one's address.
std::uint64_t instantiateGl(const FFGLViewportStruct* viewport);
// Code 19: releases GL, forgets the instance's id, disconnects if connected and deletes the
// instance; FF_SUCCESS. When the instance refuses to release (its GL context is not current) the
// instance stays alive under its id and the answer is FF_FAIL.
std::uint32_t deinstantiateGl(CFFGLPlugin* instance);

// The running instance behind an id from instantiateGl, or null for any other value (0, an id
// never handed out, an id already deinstantiated). A host that calls with a stale id must get
// failure, never a use of freed memory.
CFFGLPlugin* liveInstance(std::uint64_t id);

}  // namespace fx
