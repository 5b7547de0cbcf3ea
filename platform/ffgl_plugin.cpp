/*
 * Kit defaults kept out of line: glInit stores the viewport, and setHostInfo copies the host's
 * texts, turning null into empty.
 */
#include "platform/ffgl_plugin.h"

std::uint32_t CFFGLPlugin::glInit(const FFGLViewportStruct& newViewport) {
  viewport = newViewport;
  return FF_SUCCESS;
}

void CFFGLPlugin::setHostInfo(const char* name, const char* version) {
  hostName = name != nullptr ? name : "";
  hostVersion = version != nullptr ? version : "";
}
