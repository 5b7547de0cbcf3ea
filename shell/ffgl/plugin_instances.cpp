#include "shell/ffgl/plugin_instances.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "gl/gl_missing_entry_points.h"
#include "shell/ffgl/instance_start_report.h"
#include "shell/ffgl/plugin_info.h"
#include "shell/framework/embedded_instance.h"

namespace fx {

namespace {
// Made and deleted under queryLock; read without it, so published only once complete.
std::atomic<CFFGLPlugin*> queryObject{nullptr};
std::mutex queryLock;

// The ids handed out by code 18 and not yet taken back by code 19. A handful at most, so a flat
// list: lookups never allocate.
std::mutex liveLock;
std::vector<const CFFGLPlugin*> liveInstances;

void addLive(const CFFGLPlugin* instance) {
  const std::lock_guard<std::mutex> hold(liveLock);
  liveInstances.push_back(instance);
}

void forgetLive(const CFFGLPlugin* instance) {
  const std::lock_guard<std::mutex> hold(liveLock);
  std::erase(liveInstances, instance);
}

}  // namespace

CFFGLPlugin* queryInstance() {
  return queryObject.load(std::memory_order_acquire);
}

bool ensureQueryInstance() {
  if (queryObject.load(std::memory_order_acquire) != nullptr) return true;
  const std::lock_guard<std::mutex> hold(queryLock);
  if (queryObject.load(std::memory_order_relaxed) != nullptr) return true;
  CFFGLPlugin* made = nullptr;
  if (pluginInfo().createInstance(&made) == FF_FAIL || made == nullptr) {
    delete made;
    return false;
  }
  queryObject.store(made, std::memory_order_release);
  return true;
}

void deleteQueryInstance() {
  const std::lock_guard<std::mutex> hold(queryLock);
  delete queryObject.exchange(nullptr, std::memory_order_acq_rel);
}

bool isLiveInstance(const CFFGLPlugin* instance) {
  if (instance == nullptr) return false;
  const std::lock_guard<std::mutex> hold(liveLock);
  return std::find(liveInstances.begin(), liveInstances.end(), instance) != liveInstances.end();
}

std::uint64_t instantiateGl(const FFGLViewportStruct* viewport) {
  if (viewport == nullptr || !ensureQueryInstance()) return FF_FAIL;
  CFFGLPlugin* instance = nullptr;
  if (pluginInfo().createInstance(&instance) == FF_FAIL || instance == nullptr) {
    delete instance;
    return FF_FAIL;
  }
  const CFFGLPlugin* query = queryInstance();
  if (query == nullptr || !applyDefaultParameters(*instance, *query)) {
    delete instance;
    return FF_FAIL;
  }
  const StartResult started = startInstanceGl(*instance, *viewport);
  if (started == StartResult::kMissingEntryPoints) {
    const std::string reason = "OpenGL entry points missing: " + missingGlEntryPoints();
    reportInstanceFailed(reason.c_str());
  } else if (started != StartResult::kStarted) {
    // What failed (a shader build, a vertex array) has been reported where it happened.
    reportInstanceFailed("its GPU resources could not be created");
  }
  if (started != StartResult::kStarted) {
    delete instance;
    return FF_FAIL;
  }
  try {
    addLive(instance);
  } catch (...) {
    instance->glRelease();
    delete instance;
    return FF_FAIL;
  }
  reportInstanceStarted();
  return reinterpret_cast<std::uint64_t>(instance);
}

std::uint32_t deinstantiateGl(CFFGLPlugin* instance) {
  if (instance == nullptr) return FF_FAIL;
  forgetLive(instance);
  if (instance->connected) {
    instance->disconnect();
    instance->connected = false;
  }
  instance->glRelease();
  delete instance;
  return FF_SUCCESS;
}

}  // namespace fx
