// The GL lifecycle of fx::FxPlugin: glInit around the effect's createGpuResources, glRelease
// around releaseGpuResources.
#include "shell/framework/fx_plugin.h"

namespace fx {

std::uint32_t FxPlugin::glInit(const FFGLViewportStruct& hostViewport) {
  // Known before the effect's resources: it readies its first frame at this size.
  viewport = hostViewport;
  if (!glState.createVertexArray()) return FF_FAIL;
  if (!createGpuResources()) {
    // Released here, once; glReady and resourcesReady stay false so the glRelease that follows a
    // failed instantiation does not release a second time.
    releaseGpuResources();
    glState.deleteVertexArray();
    return FF_FAIL;
  }
  glReady = true;
  resourcesReady = true;
  return FF_SUCCESS;
}

std::uint32_t FxPlugin::glRelease() {
  if (resourcesReady) releaseGpuResources();
  resourcesReady = false;
  glState.deleteVertexArray();
  glReady = false;
  return FF_SUCCESS;
}

}  // namespace fx
