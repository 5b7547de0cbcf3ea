// The functions the page calls (Module._studio_*, through cwrap). Plain C types only: numbers,
// and texts as UTF-8 addresses the page converts with UTF8ToString / reads right after the call.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "effect/look/control_reach.h"
#include "effect/plumora.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "text/font_table.h"
#include "web/src/font_slots.h"
#include "web/src/param_table_json.h"
#include "web/src/studio.h"

namespace {

plumora::web::Studio& studio() {
  static plumora::web::Studio instance;
  return instance;
}

// Texts handed to the page stay valid until the next call that returns one.
std::string answer;

const char* keep(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

}  // namespace

extern "C" {

// Starts the studio on the canvas; answers a StartStatus.
EMSCRIPTEN_KEEPALIVE int studio_start(const char* canvasSelector, int widthPx, int heightPx) {
  return studio().start(canvasSelector, widthPx, heightPx);
}

// Makes the effect's GL objects again after the browser restored a lost context; a StartStatus.
EMSCRIPTEN_KEEPALIVE int studio_restore_context() {
  return studio().restoreContext();
}

// The GL entry points the browser cannot supply, comma-separated (for the page's message when
// start() answers kMissingEntryPoints); empty when the table is complete.
EMSCRIPTEN_KEEPALIVE const char* studio_missing_entry_points() {
  std::string missing;
#define PLUMORA_LIST_MISSING(ret, name, params)      \
  if (fx::resolveGlProc(#name) == nullptr) {         \
    missing += missing.empty() ? #name : ", " #name; \
  }
  PLUMORA_GL_ENTRY_POINTS(PLUMORA_LIST_MISSING)
#undef PLUMORA_LIST_MISSING
  return keep(missing);
}

// The parameter table as JSON (see param_table_json.h), also before start.
EMSCRIPTEN_KEEPALIVE const char* studio_param_table() {
  const fx::FxPlugin* effect = studio().records();
  return keep(effect ? plumora::web::paramTableJson(*effect) : "[]");
}

// The controls that change nothing with the current values, as JSON: {"<host index of the
// control's first parameter>": "why", ...}; the controls that act are left out.
EMSCRIPTEN_KEEPALIVE const char* studio_control_reach() {
  const fx::FxPlugin* effect = studio().instance();
  if (effect == nullptr) return keep("{}");
  std::vector<float> values(static_cast<std::size_t>(plumora::kHostParamCount), 0.0f);
  for (int i = 0; i < plumora::kHostParamCount && i < effect->paramCount(); ++i) {
    values[static_cast<std::size_t>(i)] = effect->paramValue(i);
  }
  const plumora::PlumoraParams params = plumora::paramsOf(values);
  std::string out = "{";
  for (int c = 0; c < plumora::kControlCount; ++c) {
    const auto control = static_cast<plumora::Control>(c);
    const plumora::ControlReach reach = plumora::controlReach(control, params);
    if (reach.acts) continue;
    if (out.size() > 1) out += ",";
    out += "\"" + std::to_string(plumora::hostIndexOf(control)) + "\":";
    plumora::web::appendJsonString(out, reach.why);
  }
  return keep(out + "}");
}

// Sets a number parameter; answers a SetStatus.
EMSCRIPTEN_KEEPALIVE int studio_set_number(int index, float value) {
  return studio().setNumber(index, value);
}

// Sets a number of the take only (an export's ramp); answers a SetStatus.
EMSCRIPTEN_KEEPALIVE int studio_set_take_number(int index, float value) {
  return studio().setTakeNumber(index, value);
}

// Sets a text parameter (UTF-8); answers a SetStatus.
EMSCRIPTEN_KEEPALIVE int studio_set_text(int index, const char* utf8) {
  return studio().setText(index, utf8);
}

// The current value of a parameter (an option: its label position); 0 for an unknown index.
EMSCRIPTEN_KEEPALIVE float studio_number(int index) {
  const fx::FxPlugin* effect = studio().instance();
  return effect && index >= 0 && index < effect->paramCount() ? effect->paramValue(index) : 0.0f;
}

// The current text of a text parameter; empty otherwise.
EMSCRIPTEN_KEEPALIVE const char* studio_text(int index) {
  const fx::FxPlugin* effect = studio().instance();
  return keep(effect && index >= 0 && index < effect->paramCount() ? effect->paramText(index)
                                                                   : std::string());
}

// The note beside the title's text fields (see Studio::textNote); empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* studio_text_note() {
  return keep(studio().textNote());
}

EMSCRIPTEN_KEEPALIVE void studio_set_beat(float bpm, float barPhase) {
  studio().setBeat(bpm, barPhase);
}

// Draws one picture; 1 when drawn.
EMSCRIPTEN_KEEPALIVE int studio_draw(int widthPx, int heightPx, double nowSeconds) {
  return studio().drawFrame(widthPx, heightPx, nowSeconds) ? 1 : 0;
}

// Starts a take (a fresh instance with the current parameters, clock at zero); 1 when started.
EMSCRIPTEN_KEEPALIVE int studio_begin_take() {
  return studio().beginTake() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void studio_end_take() {
  studio().endTake();
}

// --- fonts
// ----------------------------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE int studio_font_count() {
  return fx::fontCount();
}

// The face's file name stem ("InterBold": fonts/InterBold.png, .glyphs, .kerning).
EMSCRIPTEN_KEEPALIVE const char* studio_font_file_stem(int font) {
  return font >= 0 && font < fx::fontCount() ? fx::fontDescriptor(font).name : "";
}

// The face the effect draws for a "Font" value.
EMSCRIPTEN_KEEPALIVE int studio_font_for_value(float value) {
  return plumora::web::fontIndexForValue(value);
}

EMSCRIPTEN_KEEPALIVE std::uint8_t* studio_font_slot(int font, int kind) {
  return plumora::web::fontSlot(font, kind).address;
}

EMSCRIPTEN_KEEPALIVE unsigned int studio_font_slot_size(int font, int kind) {
  return plumora::web::fontSlot(font, kind).size;
}

EMSCRIPTEN_KEEPALIVE void studio_font_filled(int font) {
  plumora::web::markFontSlotsFilled(font);
}

EMSCRIPTEN_KEEPALIVE int studio_font_ready(int font) {
  return plumora::web::fontSlotsFilled(font) ? 1 : 0;
}

}  // extern "C"
