#include "web/src/studio.h"

#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "text/font_table.h"
#include "web/src/font_slots.h"

namespace plumora::web {
namespace {

// The page's time, read by the effect's clock through its injectable time source. One studio per
// page, so one value.
double pageSeconds = 0.0;

double pageTime() {
  return pageSeconds;
}

// Puts every parameter at the default its record reports, as a host does after instantiation.
bool applyDefaults(Plumora& effect) {
  for (std::uint32_t i = 0; i < effect.numParams(); ++i) {
    const FFGLParamRecord* record = effect.paramRecord(i);
    const std::uint32_t result = ffIsTextType(record->hostType)
                                     ? effect.setTextParameter(i, record->defaultText.c_str())
                                     : effect.setFloatParameter(i, record->defaultValue);
    if (result == FF_FAIL) return false;
  }
  return true;
}

}  // namespace

int fontIndexForValue(float value) {
  // The effect's rule for an option; an index outside the table selects entry 0, as
  // fontDescriptor does.
  const int position = ffOptionPosition(value);
  return position >= 0 && position < fx::fontCount() ? position : 0;
}

StartStatus Studio::start(const char* canvasSelector) {
  if (effect) return running() ? kStarted : kNoGpuResources;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_TRUE;
  attributes.premultipliedAlpha = EM_TRUE;     // the effect draws premultiplied RGBA
  attributes.preserveDrawingBuffer = EM_TRUE;  // the picture stays for export and while paused
  attributes.antialias = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.enableExtensionsByDefault = EM_FALSE;
  context = emscripten_webgl_create_context(canvasSelector, &attributes);
  if (context <= 0) return kNoWebgl2;
  emscripten_webgl_make_context_current(context);
  if (!emscripten_webgl_enable_extension(context, "EXT_color_buffer_float")) return kNoFloatTargets;

  effect = std::make_unique<Plumora>();
  effect->setTimeSource(&pageTime);
  if (!applyDefaults(*effect)) return kNoGpuResources;
  if (!fx::ensureGlLoaded()) return kMissingEntryPoints;
  const FFGLViewportStruct viewport{0, 0, 1, 1};
  if (effect->glInit(viewport) != FF_SUCCESS) {
    effect->glRelease();
    return kNoGpuResources;
  }
  return kStarted;
}

SetStatus Studio::setNumber(int index, float value) {
  if (!effect || index < 0 || index >= effect->paramCount()) return kRefused;
  if (index == Plumora::kFont && !fontSlotsFilled(fontIndexForValue(value))) return kFontNotLoaded;
  return effect->setFloatParameter(static_cast<std::uint32_t>(index), value) == FF_SUCCESS
             ? kSet
             : kRefused;
}

SetStatus Studio::setText(int index, const char* utf8) {
  if (!effect || index < 0 || index >= effect->paramCount()) return kRefused;
  return effect->setTextParameter(static_cast<std::uint32_t>(index), utf8) == FF_SUCCESS ? kSet
                                                                                         : kRefused;
}

void Studio::setBeat(float bpm, float barPhase) {
  if (Plumora* target = drawn()) target->setBeatInfo(bpm, barPhase);
}

bool Studio::beginTake() {
  if (!running()) return false;
  endTake();
  emscripten_webgl_make_context_current(context);
  auto fresh = std::make_unique<Plumora>();
  fresh->setTimeSource(&pageTime);
  for (int i = 0; i < effect->paramCount(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    const FFGLParamRecord* record = effect->paramRecord(index);
    const std::uint32_t result = ffIsTextType(record->hostType)
                                     ? fresh->setTextParameter(index, effect->paramText(i).c_str())
                                     : fresh->setFloatParameter(index, effect->paramValue(i));
    if (result == FF_FAIL) return false;
  }
  if (fresh->glInit(effect->viewport) != FF_SUCCESS) {
    fresh->glRelease();
    return false;
  }
  take = std::move(fresh);
  return true;
}

void Studio::endTake() {
  if (!take) return;
  emscripten_webgl_make_context_current(context);
  take->glRelease();
  take.reset();
}

bool Studio::drawFrame(int widthPx, int heightPx, double nowSeconds) {
  if (!running() || widthPx <= 0 || heightPx <= 0) return false;
  emscripten_webgl_make_context_current(context);
  Plumora& target = *drawn();
  const auto width = static_cast<std::uint32_t>(widthPx);
  const auto height = static_cast<std::uint32_t>(heightPx);
  if (target.viewport.width != width || target.viewport.height != height) {
    target.resize(FFGLViewportStruct{0, 0, width, height});
  }
  // What a host does before it asks for the picture: its framebuffer bound, the viewport set,
  // cleared to transparent.
  fx::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, widthPx, heightPx);
  static constexpr GLfloat kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  fx::glClearBufferfv(GL_COLOR, 0, kTransparent);

  pageSeconds = nowSeconds;
  ProcessOpenGLStruct frame{};
  frame.hostFbo = 0;
  return target.processFrame(&frame) == FF_SUCCESS;
}

}  // namespace plumora::web
