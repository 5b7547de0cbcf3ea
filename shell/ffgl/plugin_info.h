// PluginInfo: the process-wide information record a host reads through codes 0 and 13, and the
// instance factory behind it. Filled when the library is loaded; never changed afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ffgl_plugin.h"
#include "platform/ffgl_types.h"

namespace fx {

// Makes one effect instance on the heap and stores it in *slot; FF_SUCCESS. Only an allocation
// failure (caught here) leaves the slot null and answers FF_FAIL.
using CreateInstanceFn = std::uint32_t (*)(CFFGLPlugin** slot);

struct PluginInfo {
  PluginInfoStruct info;              // offset 0: the information part (code 0)
  PluginExtendedInfoStruct extended;  // offset 32: the extended part (code 13)
  CreateInstanceFn createInstance;
  char description[160];  // owned texts the extended part points at
  char about[32];
};

// The one record of the process.
const PluginInfo& pluginInfo();

// The factory of this library: makes an instance of its effect through newEffectInstance.
std::uint32_t createInstance(CFFGLPlugin** slot);

}  // namespace fx
