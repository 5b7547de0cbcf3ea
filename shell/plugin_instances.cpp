/*
 * Keeps one process-wide query instance, made lazily, whose parameter records supply the defaults
 * every new drawing instance is set to. instantiateGl builds an instance, applies those defaults,
 * loads the GL entry points and runs glInit at the host's viewport; any failure deletes the
 * instance. The id returned is the instance's address. deinstantiateGl disconnects the instance if
 * needed, releases its GL objects and deletes it.
 */
#include "shell/plugin_instances.h"

#include <string>

#include "gl/gl_loader.h"
#include "gl/gl_missing_entry_points.h"
#include "shell/instance_start_report.h"
#include "shell/plugin_info.h"

namespace fx {

namespace {
// Plain process-wide pointer: the host calls the module's global codes from one thread.
CFFGLPlugin* queryObject = nullptr;

// Puts every parameter of `instance` at the default the query instance reports.
bool applyDefaults(CFFGLPlugin& instance, const CFFGLPlugin& query) {
  for (std::uint32_t i = 0; i < query.numParams(); ++i) {
    const FFGLParamRecord* record = query.paramRecord(i);
    // Text types take the default text and the rest take the default value; the first refused
    // parameter stops the loop and fails the instantiation.
    const std::uint32_t result = ffIsTextType(record->hostType)
                                     ? instance.setTextParameter(i, record->defaultText.c_str())
                                     : instance.setFloatParameter(i, record->defaultValue);
    if (result == FF_FAIL) return false;
  }
  return true;
}
}  // namespace

CFFGLPlugin* queryInstance() {
  return queryObject;
}

bool ensureQueryInstance() {
  if (queryObject != nullptr) return true;
  CFFGLPlugin* made = nullptr;
  if (pluginInfo().createInstance(&made) == FF_FAIL || made == nullptr) {
    // Deletes whatever createInstance produced even when it reported failure; deleting null does
    // nothing.
    delete made;
    return false;
  }
  queryObject = made;
  return true;
}

void deleteQueryInstance() {
  delete queryObject;
  queryObject = nullptr;
}

std::uint64_t instantiateGl(const FFGLViewportStruct* viewport) {
  if (viewport == nullptr || !ensureQueryInstance()) return FF_FAIL;
  CFFGLPlugin* instance = nullptr;
  if (pluginInfo().createInstance(&instance) == FF_FAIL || instance == nullptr) {
    delete instance;
    return FF_FAIL;
  }
  if (!applyDefaults(*instance, *queryObject)) {
    delete instance;
    return FF_FAIL;
  }
  if (!ensureGlLoaded()) {
    const std::string reason = "OpenGL entry points missing: " + missingGlEntryPoints();
    reportInstanceFailed(reason.c_str());
    delete instance;
    return FF_FAIL;
  }
  if (instance->glInit(*viewport) != FF_SUCCESS) {
    // What failed (a shader build, a vertex array) has been reported where it happened.
    reportInstanceFailed("its GPU resources could not be created");
    // For an FxPlugin, a failed glInit has already released what it made and left its ready flags
    // false, so this call releases nothing a second time.
    instance->glRelease();
    delete instance;
    return FF_FAIL;
  }
  reportInstanceStarted();
  return reinterpret_cast<std::uint64_t>(instance);
}

std::uint32_t deinstantiateGl(CFFGLPlugin* instance) {
  if (instance == nullptr) return FF_FAIL;
  if (instance->connected) {
    instance->disconnect();
    // Cleared after disconnect so the disconnect is never repeated.
    instance->connected = false;
  }
  instance->glRelease();
  delete instance;
  return FF_SUCCESS;
}

}  // namespace fx
