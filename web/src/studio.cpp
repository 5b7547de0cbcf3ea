#include "web/src/studio.h"

#include <cstdint>
#include <new>
#include <vector>

#include "effect/plumora.h"
#include "shell/framework/effect_factory.h"
#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/missing_glyphs.h"
#include "text/text_layout.h"
#include "text/utf8.h"
#include "web/src/font_slots.h"

namespace plumora::web {
namespace {

// The page's time, read by the effect's clock through its injectable time source. One studio per
// page, so one value.
double pageSeconds = 0.0;

double pageTime() {
  return pageSeconds;
}

// The longest step of the live preview's clock, seconds (a host's frames take at most 0.1 s).
constexpr double kLivePreviewLargestStep = 1.0;

StartStatus statusOf(fx::StartResult result) {
  switch (result) {
    case fx::StartResult::kStarted:
      return kStarted;
    case fx::StartResult::kMissingEntryPoints:
      return kMissingEntryPoints;
    default:
      return kNoGpuResources;
  }
}

}  // namespace

int fontIndexForValue(float value) {
  const fx::FontDescriptor& face = fx::fontDescriptor(ffOptionPosition(value));
  for (int i = 0; i < fx::fontCount(); ++i) {
    if (&fx::fontDescriptor(i) == &face) return i;
  }
  return 0;
}

StartStatus Studio::start(const char* canvasSelector, int widthPx, int heightPx) {
  if (context > 0) return running() ? kStarted : kNoGpuResources;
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

  const auto w = static_cast<std::uint32_t>(widthPx > 0 ? widthPx : 1);
  const auto h = static_cast<std::uint32_t>(heightPx > 0 ? heightPx : 1);
  const fx::StartResult result = live.create(FFGLViewportStruct{0, 0, w, h});
  if (result != fx::StartResult::kStarted) return statusOf(result);
  live.plugin()->setTimeSource(&pageTime);
  // The live preview keeps real time down to one picture a second (software WebGL draws a large
  // frame in about that); a tab coming back from the background still moves the ink at most this.
  live.plugin()->setLargestTimeStep(kLivePreviewLargestStep);
  return kStarted;
}

const fx::FxPlugin* Studio::records() {
  if (live.plugin() != nullptr) return live.plugin();
  if (!query) {
    try {
      query.reset(fx::newEffectInstance());
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return query.get();
}

StartStatus Studio::restoreContext() {
  if (context <= 0 || live.plugin() == nullptr) return kNoGpuResources;
  emscripten_webgl_make_context_current(context);
  if (!emscripten_webgl_enable_extension(context, "EXT_color_buffer_float")) return kNoFloatTargets;
  take.release();
  return statusOf(live.restartGl());
}

SetStatus Studio::setNumber(int index, float value) {
  if (!running()) return kRefused;
  if (index == Plumora::kFont && !fontSlotsFilled(fontIndexForValue(value))) return kFontNotLoaded;
  return live.setNumber(index, value) ? kSet : kRefused;
}

SetStatus Studio::setTakeNumber(int index, float value) {
  if (!take.running() || index == Plumora::kFont) return kRefused;
  return take.setNumber(index, value) ? kSet : kRefused;
}

SetStatus Studio::setText(int index, const char* utf8) {
  return live.setText(index, utf8) ? kSet : kRefused;
}

void Studio::setBeat(float bpm, float barPhase) {
  if (fx::FxPlugin* target = drawn().plugin()) target->setBeatInfo(bpm, barPhase);
}

bool Studio::beginTake() {
  if (!running()) return false;
  endTake();
  emscripten_webgl_make_context_current(context);
  if (take.create(live.plugin()->viewport, live.plugin()) != fx::StartResult::kStarted) {
    return false;
  }
  take.plugin()->setTimeSource(&pageTime);
  return true;
}

void Studio::endTake() {
  if (!take.running()) return;
  emscripten_webgl_make_context_current(context);
  take.release();
}

bool Studio::drawFrame(int widthPx, int heightPx, double nowSeconds) {
  if (!running()) return false;
  emscripten_webgl_make_context_current(context);
  pageSeconds = nowSeconds;
  return drawn().drawFrame(widthPx, heightPx, 0);
}

std::string Studio::textNote() const {
  const fx::FxPlugin* effect = live.plugin();
  const int lines[2] = {live.parameterIndex("Line 1"), live.parameterIndex("Line 2")};
  const int fontParam = live.parameterIndex("Font");
  if (effect == nullptr || lines[0] < 0 || lines[1] < 0 || fontParam < 0) return "";
  std::string note;
  const int font = fontIndexForValue(effect->paramValue(fontParam));
  // A face whose files are still on their way has no glyphs yet: every letter would be listed.
  if (fontSlotsFilled(font)) {
    const std::string missing =
        fx::missingGlyphText(fx::fontFaceOf(fx::fontDescriptor(font)), effect->paramText(lines[0]),
                             effect->paramText(lines[1]));
    if (!missing.empty()) {
      note = "This face has no " + missing + ": drawn as \"?\".";
    }
  }
  std::vector<std::uint32_t> codePoints;
  for (int line = 0; line < 2; ++line) {
    fx::decodeUtf8(codePoints, effect->paramText(lines[line]));
    if (codePoints.size() > static_cast<std::size_t>(fx::kMaxLineCodePoints)) {
      if (!note.empty()) note += ' ';
      note += "Line " + std::to_string(line + 1) + " is cut after " +
              std::to_string(fx::kMaxLineCodePoints) + " characters.";
    }
  }
  return note;
}

}  // namespace plumora::web
