#include "shell/ffgl/plugin_info.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "shell/framework/effect_factory.h"
#include "shell/framework/fx_plugin.h"

namespace fx {

static_assert(offsetof(PluginInfo, info) == 0);
static_assert(offsetof(PluginInfo, extended) == 32);
static_assert(offsetof(PluginInfo, extended) + offsetof(PluginExtendedInfoStruct, description) ==
              40);
static_assert(offsetof(PluginInfo, extended) + offsetof(PluginExtendedInfoStruct, about) == 48);
static_assert(offsetof(PluginInfo, extended) +
                  offsetof(PluginExtendedInfoStruct, extendedDataSize) ==
              56);
static_assert(offsetof(PluginInfo, extended) +
                  offsetof(PluginExtendedInfoStruct, extendedDataBlock) ==
              64);

namespace {

constexpr char kUniqueId[] = "QW7T";
constexpr char kName[] = "Zul FX Plumora";
constexpr char kDescription[] =
    "Bold title that bursts into liquid ink streams and droplets: mono splash, red outline "
    "mirror, acid duo, blood, gold, neon.";
constexpr char kAbout[] = "ZulVJ - Zul FX";

// Copies at most `capacity` characters of `text`; the record starts zeroed, so a shorter text
// ends in zero bytes and a text of exactly `capacity` characters has none.
void copyField(char* field, std::size_t capacity, const char* text) {
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): fixed-width field, zero-padded
  std::memcpy(field, text, std::min(std::strlen(text), capacity));
}

PluginInfo makePluginInfo() {
  PluginInfo record;
  std::memset(&record, 0, sizeof record);
  record.info.apiMajorVersion = 2;
  record.info.apiMinorVersion = 1;
  copyField(record.info.pluginUniqueId, sizeof record.info.pluginUniqueId, kUniqueId);
  copyField(record.info.pluginName, sizeof record.info.pluginName, kName);
  record.info.pluginType = FF_SOURCE;
  record.extended.pluginMajorVersion = 1;
  record.extended.pluginMinorVersion = 0;
  static_assert(sizeof kDescription <= sizeof record.description);
  static_assert(sizeof kAbout <= sizeof record.about);
  std::memcpy(record.description, kDescription, sizeof kDescription);
  std::memcpy(record.about, kAbout, sizeof kAbout);
  record.extended.extendedDataSize = 0;
  record.extended.extendedDataBlock = nullptr;
  record.createInstance = &createInstance;
  return record;
}

// Filled during the library's static initialisation; the text pointers are set on the final
// object so they point into it.
struct PluginInfoHolder {
  PluginInfo record = makePluginInfo();
  PluginInfoHolder() {
    record.extended.description = record.description;
    record.extended.about = record.about;
  }
};

const PluginInfoHolder kHolder;

}  // namespace

const PluginInfo& pluginInfo() {
  return kHolder.record;
}

std::uint32_t createInstance(CFFGLPlugin** slot) {
  if (slot == nullptr) return FF_FAIL;
  *slot = nullptr;
  try {
    *slot = newEffectInstance();
  } catch (...) {
    // Nothing may cross the host boundary; an allocation failure is an ordinary failure here.
    return FF_FAIL;
  }
  return FF_SUCCESS;
}

}  // namespace fx
