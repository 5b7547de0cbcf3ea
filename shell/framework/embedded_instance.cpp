/*
 * Starts instances of this library's effect and drives one for an embedder. applyDefaultParameters
 * and startInstanceGl are the start-up steps plugMain's instantiation also runs, and create chains
 * them after the effect factory. The instance stays in a unique_ptr and is moved into `effect`
 * only once it has started, so any earlier return deletes it. The name overloads resolve through
 * parameterIndex and reuse the index setters. drawFrame resizes when the size changed, prepares
 * the framebuffer and hands it to processFrame.
 */
#include "shell/framework/embedded_instance.h"

#include <new>

#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "shell/framework/effect_factory.h"

namespace fx {

bool applyDefaultParameters(CFFGLPlugin& instance, const CFFGLPluginManager& records) {
  // `records` must be the same effect as `instance`, so index i names the same parameter in both.
  // Text parameters take the record's defaultText and all others its defaultValue.
  for (std::uint32_t i = 0; i < records.numParams(); ++i) {
    const FFGLParamRecord* record = records.paramRecord(i);
    const std::uint32_t result = ffIsTextType(record->hostType)
                                     ? instance.setTextParameter(i, record->defaultText.c_str())
                                     : instance.setFloatParameter(i, record->defaultValue);
    if (result == FF_FAIL) return false;
  }
  return true;
}

StartResult startInstanceGl(CFFGLPlugin& instance, const FFGLViewportStruct& viewport) {
  if (!ensureGlLoaded()) return StartResult::kMissingEntryPoints;
  if (instance.glInit(viewport) != FF_SUCCESS) {
    // The answer of glRelease is not checked: a failed glInit always gives kNoGpuResources.
    instance.glRelease();
    return StartResult::kNoGpuResources;
  }
  return StartResult::kStarted;
}

namespace {

// Every value and text of `from` into `to`, in host order.
bool copyParameters(FxPlugin& to, const FxPlugin& from) {
  for (int i = 0; i < from.paramCount(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    const std::uint32_t result = ffIsTextType(from.paramRecord(index)->hostType)
                                     ? to.setTextParameter(index, from.paramText(i).c_str())
                                     : to.setFloatParameter(index, from.paramValue(i));
    if (result == FF_FAIL) return false;
  }
  return true;
}

}  // namespace

StartResult EmbeddedInstance::create(const FFGLViewportStruct& viewport, const FxPlugin* like) {
  // Releasing first means a second create never leaves the earlier instance's GL objects behind,
  // even when this one then fails.
  release();
  std::unique_ptr<FxPlugin> made;
  try {
    made.reset(newEffectInstance());
  } catch (const std::bad_alloc&) {
    return StartResult::kNoInstance;
  }
  if (!made) return StartResult::kNoInstance;
  const bool set =
      like != nullptr ? copyParameters(*made, *like) : applyDefaultParameters(*made, *made);
  if (!set) return StartResult::kRefusedDefault;
  const StartResult started = startInstanceGl(*made, viewport);
  if (started == StartResult::kStarted) effect = std::move(made);
  return started;
}

void EmbeddedInstance::release() {
  if (!effect) return;
  effect->glRelease();
  effect.reset();
}

StartResult EmbeddedInstance::restartGl() {
  if (!effect) return StartResult::kNoInstance;
  effect->glRelease();
  // Restarts at the viewport the instance already stores, so after a resize the new size is kept.
  return startInstanceGl(*effect, effect->viewport);
}

int EmbeddedInstance::parameterIndex(std::string_view name) const {
  if (!effect) return -1;
  for (int i = 0; i < effect->paramCount(); ++i) {
    if (effect->paramDef(i).name == name) return i;
  }
  return -1;
}

bool EmbeddedInstance::setNumber(int index, float value) {
  // The -1 that parameterIndex returns for an unknown name fails here, so the name overloads need
  // no check of their own.
  if (!effect || index < 0 || index >= effect->paramCount()) return false;
  const auto at = static_cast<std::uint32_t>(index);
  if (ffIsTextType(effect->paramRecord(at)->hostType)) return false;
  return effect->setFloatParameter(at, value) == FF_SUCCESS;
}

bool EmbeddedInstance::setNumber(std::string_view name, float value) {
  return setNumber(parameterIndex(name), value);
}

bool EmbeddedInstance::setText(int index, const char* utf8) {
  if (!effect || index < 0 || index >= effect->paramCount() || utf8 == nullptr) return false;
  return effect->setTextParameter(static_cast<std::uint32_t>(index), utf8) == FF_SUCCESS;
}

bool EmbeddedInstance::setText(std::string_view name, const char* utf8) {
  return setText(parameterIndex(name), utf8);
}

bool EmbeddedInstance::drawFrame(int width, int height, std::uint32_t framebuffer) {
  if (!running() || width <= 0 || height <= 0) return false;
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  // For example, an instance at 1280x720 asked for 1920x1080 is resized before drawing, and equal
  // sizes skip the resize.
  if (effect->viewport.width != w || effect->viewport.height != h) {
    effect->resize(FFGLViewportStruct{0, 0, w, h});
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  static constexpr GLfloat kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, kTransparent);
  // Zero-initialised, so every field but hostFbo is 0 or null.
  ProcessOpenGLStruct frame{};
  frame.hostFbo = framebuffer;
  return effect->processFrame(&frame) == FF_SUCCESS;
}

}  // namespace fx
