// The GL lifecycle of fx::FxPlugin: glInit around the effect's createGpuResources, glRelease
// around releaseGpuResources, the context they belong to and the frame sizes they can serve.
#include <cstdio>

#include "gl/gl_api.h"
#include "platform/gl_proc.h"
#include "platform/host_log.h"
#include "shell/framework/fx_plugin.h"

namespace fx {

bool FxPlugin::glContextCurrent() const {
  return glContext == nullptr || currentGlContext() == glContext;
}

bool FxPlugin::viewportDrawable(const FFGLViewportStruct& hostViewport, bool report) const {
  char line[300];
  if (report && pluginDescriptor().pluginType == FF_SOURCE &&
      (hostViewport.width == 0 || hostViewport.height == 0)) {
    // Drawn all the same, a side of 0 taken as 1, as hosts that size late expect.
    std::snprintf(line, sizeof line,
                  "[REZOV] the host's viewport is %ux%u: frames are drawn 1 px wide or high until "
                  "a resize gives it an area",
                  hostViewport.width, hostViewport.height);
    reportFailure(line);
  }
  const char* texture = pluginDescriptor().frameSizedTexture;
  const auto limit = static_cast<std::uint32_t>(maxTextureSize);
  if (texture == nullptr || limit == 0 ||
      (hostViewport.width <= limit && hostViewport.height <= limit)) {
    return true;
  }
  if (report) {
    std::snprintf(line, sizeof line,
                  "[REZOV] a %ux%u viewport needs %s at that size, beyond the largest texture the "
                  "driver makes (%u px a side): frames are refused until a resize brings it within",
                  hostViewport.width, hostViewport.height, texture, limit);
    reportFailure(line);
  }
  return false;
}

std::uint32_t FxPlugin::glInit(const FFGLViewportStruct& hostViewport) {
  // Known before the effect's resources: it readies its first frame at this size.
  viewport = hostViewport;
  glContext = currentGlContext();
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  maxTextureSize = largest;
  if (!viewportDrawable(hostViewport, true)) return FF_FAIL;
  if (!glState.createVertexArray()) return FF_FAIL;
  // The effect's mesh set-up binds vertex arrays; the host's is put back afterwards.
  GLint hostVertexArray = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &hostVertexArray);
  const bool created = createGpuResources();
  glBindVertexArray(static_cast<GLuint>(hostVertexArray));
  if (!created) {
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
  if ((resourcesReady || glState.vertexArray != 0) && !glContextCurrent()) {
    // Deleting by name here would delete whatever the current context holds under those names.
    reportFailure(
        "[REZOV] an instance was deinstantiated without its GL context current: its GL objects "
        "were left alone and it stays alive until a deinstantiation with its context current");
    return FF_FAIL;
  }
  if (resourcesReady) releaseGpuResources();
  resourcesReady = false;
  glState.deleteVertexArray();
  glReady = false;
  return FF_SUCCESS;
}

std::uint32_t FxPlugin::resize(const FFGLViewportStruct& newViewport) {
  viewport = newViewport;
  return viewportDrawable(newViewport, true) ? FF_SUCCESS : FF_FAIL;
}

}  // namespace fx
