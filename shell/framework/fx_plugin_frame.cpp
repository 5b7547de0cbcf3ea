// The frame function of fx::FxPlugin and the two host inputs of its clock. The frame path
// allocates nothing: the FrameContext lives on the stack.
#include <algorithm>

#include "gl/gl_api.h"
#include "platform/host_log.h"
#include "shell/framework/fx_plugin.h"

namespace fx {

// Refuses the frame with FF_FAIL, before anything is drawn or the clock moves, in four cases:
// glInit never succeeded, the input is null, another GL context is current, or the viewport is
// beyond the driver's texture limit. The limit check is silent because that case was already
// reported.
std::uint32_t FxPlugin::processFrame(const ProcessOpenGLStruct* input) {
  if (!glReady || input == nullptr) return FF_FAIL;
  if (!glContextCurrent()) {
    reportFailure(
        "[REZOV] a frame was asked for without the instance's GL context current: not drawn");
    return FF_FAIL;
  }
  // Said at instantiation or resize.
  if (!viewportDrawable(viewport, false)) return FF_FAIL;

  FrameContext frame;
  // A source reads no texture; its input size is the viewport's with each side raised to at least
  // 1, so a 0x48 viewport gives a 1x48 input.
  if (pluginDescriptor().pluginType == FF_SOURCE) {
    frame.inputWidth = std::max(viewport.width, 1u);
    frame.inputHeight = std::max(viewport.height, 1u);
    frame.inputTexture = 0;
    frame.maxU = 1.0f;
    frame.maxV = 1.0f;
  } else {
    if (input->numInputTextures == 0 || input->inputTextures == nullptr) return FF_FAIL;
    const FFGLTextureStruct* texture = input->inputTextures[0];
    if (texture == nullptr || texture->handle == 0 || texture->width == 0 || texture->height == 0) {
      return FF_FAIL;
    }
    frame.inputTexture = texture->handle;
    frame.inputWidth = texture->width;
    frame.inputHeight = texture->height;
    // maxU and maxV are the share of a padded allocation the image fills: a 100 px image in a 128
    // px wide texture gives maxU 0.78125; a hardware size of 0 counts as unpadded.
    frame.maxU = texture->hardwareWidth != 0 ? static_cast<float>(texture->width) /
                                                   static_cast<float>(texture->hardwareWidth)
                                             : 1.0f;
    frame.maxV = texture->hardwareHeight != 0 ? static_cast<float>(texture->height) /
                                                    static_cast<float>(texture->hardwareHeight)
                                              : 1.0f;
  }
  // Each output side follows the viewport, falling back to the input's side only where the
  // viewport's is 0.
  frame.width = viewport.width != 0 ? viewport.width : frame.inputWidth;
  frame.height = viewport.height != 0 ? viewport.height : frame.inputHeight;

  // Advanced only after every refusal check, so refused frames never move the effect's time.
  clock.advance(timeSource(), frame);

  // Pre-filled so a context that answers nothing still gets a sensible viewport back.
  GLint savedViewport[4] = {0, 0, static_cast<GLint>(frame.width),
                            static_cast<GLint>(frame.height)};
  // The host's viewport is read before drawing and restored afterwards, because the effect may set
  // its own.
  glGetIntegerv(GL_VIEWPORT, savedViewport);
  glState.beginFrame(input->hostFbo);
  const bool drawn = renderFrame(frame);
  // Runs whether or not renderFrame succeeded, so the state glState set up is undone in both
  // cases.
  glState.endFrame();
  glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
  return drawn ? FF_SUCCESS : FF_FAIL;
}

std::uint32_t FxPlugin::setTime(double seconds) {
  clock.setTime(seconds);
  return FF_SUCCESS;
}

void FxPlugin::setBeatInfo(float bpm, float barPhase) {
  clock.setBeatInfo(bpm, barPhase);
}

}  // namespace fx
