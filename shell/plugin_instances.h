// The query instance (answers parameter queries that name no instance) and the instantiation and
// deinstantiation of drawing instances with GL.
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

// Code 18: a new running instance's id, or FF_FAIL; a failure leaves no instance behind.
std::uint64_t instantiateGl(const FFGLViewportStruct* viewport);
// Code 19: disconnects if connected, releases GL, deletes the instance; FF_SUCCESS.
std::uint32_t deinstantiateGl(CFFGLPlugin* instance);

}  // namespace fx
