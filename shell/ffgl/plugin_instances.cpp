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

// The instances handed out by code 18 and not yet taken back by code 19, with their ids. A
// handful at most, so a flat list: lookups never allocate. Ids count up from kFirstId and are never
// reused; an address could be (the allocator hands freed memory out again).
struct LiveInstance {
  std::uint64_t id;
  CFFGLPlugin* instance;
};
std::mutex liveLock;
std::vector<LiveInstance> liveInstances;
constexpr std::uint64_t kFirstId = 0x10000;
std::uint64_t nextId = kFirstId;

// Registers `instance` and returns its new id (never 0 or FF_FAIL).
std::uint64_t addLive(CFFGLPlugin* instance) {
  const std::lock_guard<std::mutex> hold(liveLock);
  if (nextId == FF_FAIL) ++nextId;
  const std::uint64_t id = nextId++;
  liveInstances.push_back(LiveInstance{id, instance});
  return id;
}

void forgetLive(const CFFGLPlugin* instance) {
  const std::lock_guard<std::mutex> hold(liveLock);
  std::erase_if(liveInstances,
                [instance](const LiveInstance& live) { return live.instance == instance; });
}

// The query instance, made when missing; null when it cannot be made. Needs queryLock held.
CFFGLPlugin* queryHeld() {
  CFFGLPlugin* query = queryObject.load(std::memory_order_relaxed);
  if (query != nullptr) return query;
  if (pluginInfo().createInstance(&query) == FF_FAIL || query == nullptr) {
    delete query;
    return nullptr;
  }
  queryObject.store(query, std::memory_order_release);
  return query;
}

}  // namespace

CFFGLPlugin* queryInstance() {
  return queryObject.load(std::memory_order_acquire);
}

bool ensureQueryInstance() {
  if (queryObject.load(std::memory_order_acquire) != nullptr) return true;
  const std::lock_guard<std::mutex> hold(queryLock);
  return queryHeld() != nullptr;
}

void deleteQueryInstance() {
  const std::lock_guard<std::mutex> hold(queryLock);
  delete queryObject.exchange(nullptr, std::memory_order_acq_rel);
}

CFFGLPlugin* liveInstance(std::uint64_t id) {
  if (id == 0) return nullptr;
  const std::lock_guard<std::mutex> hold(liveLock);
  for (const LiveInstance& live : liveInstances) {
    if (live.id == id) return live.instance;
  }
  return nullptr;
}

std::uint64_t instantiateGl(const FFGLViewportStruct* viewport) {
  if (viewport == nullptr) return FF_FAIL;
  CFFGLPlugin* instance = nullptr;
  {
    // Held while the defaults are read: a code 2 on another thread (a host breaking the call
    // order) waits instead of deleting the query instance under us. Only codes 2, 18 and 34 take
    // this lock; frames never do.
    const std::lock_guard<std::mutex> hold(queryLock);
    const CFFGLPlugin* query = queryHeld();
    if (query == nullptr) return FF_FAIL;
    if (pluginInfo().createInstance(&instance) == FF_FAIL || instance == nullptr ||
        !applyDefaultParameters(*instance, *query)) {
      delete instance;
      return FF_FAIL;
    }
  }
  const StartResult started = startInstanceGl(*instance, *viewport);
  if (started == StartResult::kMissingEntryPoints) {
    const std::string reason = "OpenGL entry points missing: " + missingGlEntryPoints();
    reportInstanceFailed(reason.c_str());
  } else if (started != StartResult::kStarted) {
    // What failed (a shader build, a vertex array, a size) has been reported where it happened.
    reportInstanceFailed("its GPU resources could not be created");
  }
  if (started != StartResult::kStarted) {
    delete instance;
    return FF_FAIL;
  }
  std::uint64_t id = FF_FAIL;
  try {
    id = addLive(instance);
  } catch (...) {
    instance->glRelease();
    delete instance;
    return FF_FAIL;
  }
  reportInstanceStarted();
  return id;
}

std::uint32_t deinstantiateGl(CFFGLPlugin* instance) {
  if (instance == nullptr) return FF_FAIL;
  // Released first: an instance whose context is not current refuses, and stays alive for a
  // later code 19 with its context current.
  if (instance->glRelease() != FF_SUCCESS) return FF_FAIL;
  forgetLive(instance);
  if (instance->connected) {
    instance->disconnect();
    instance->connected = false;
  }
  delete instance;
  return FF_SUCCESS;
}

}  // namespace fx
