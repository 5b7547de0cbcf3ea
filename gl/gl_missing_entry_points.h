// Names the entry points a failed load left empty, for the message of a failed start.
#pragma once

#include <string>

namespace fx {

// The names of the table's empty slots in load order, separated by ", "; "" when none is empty.
std::string missingGlEntryPoints();

}  // namespace fx
