// plumora::web::Studio: one effect instance on the page's WebGL2 canvas, held through the
// framework's embedding interface (made, set and drawn as plugMain's instances are), with the page
// deciding the time.
#pragma once

#include <emscripten/html5_webgl.h>

#include <memory>
#include <string>

#include "shell/framework/embedded_instance.h"

namespace plumora::web {

// Why start() failed; the page shows a sentence for each.
enum StartStatus : int {
  kStarted = 0,
  kNoWebgl2 = 1,        // the browser made no WebGL2 context on the canvas
  kNoFloatTargets = 2,  // EXT_color_buffer_float is missing: the distance fields cannot be drawn
  kMissingEntryPoints = 3,  // a GL entry point the effect lists has no WebGL2 counterpart
  kNoGpuResources = 4,      // a shader did not compile or link (the browser console has the log)
};

// Answers of setNumber / setText.
enum SetStatus : int {
  kSet = 0,
  kRefused = 1,        // unknown index, or the wrong kind of value for it
  kFontNotLoaded = 2,  // "Font" names a face whose files the page has not copied in yet
};

class Studio {
 public:
  Studio() = default;
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  // Makes the WebGL2 context on the canvas (a CSS selector such as "#picture"), the effect and
  // its GPU resources for a first picture of widthPx x heightPx, with every parameter at its
  // default. Safe to call once.
  StartStatus start(const char* canvasSelector, int widthPx, int heightPx);
  bool running() const { return live.running(); }

  // The effect, for reading current values; null before start().
  const fx::FxPlugin* instance() const { return live.plugin(); }
  // The parameter records (names, kinds, defaults), also before start(): the page fetches the
  // default face's files before the first picture asks for them. Null only when out of memory.
  const fx::FxPlugin* records();

  // A take: a second, fresh instance with the live instance's current parameters, whose clock
  // starts at zero, as a host starts a clip. While it exists, drawFrame and setBeat go to it
  // (exports are drawn from it at a fixed step); parameters still go to the live instance.
  bool beginTake();
  void endTake();
  bool taking() const { return take.running(); }

  // After the browser restored a lost context: the extension enabled again, any take ended, and
  // the live instance's GL objects made again (values and clock kept).
  StartStatus restoreContext();

  SetStatus setNumber(int index, float value);
  // A number of the take only (an export's ramp): the live instance keeps its value. kRefused
  // without a take, and for "Font", whose face the take must not change under the export.
  SetStatus setTakeNumber(int index, float value);
  SetStatus setText(int index, const char* utf8);
  // What the page says beside the title's text fields: the characters of the two lines the current
  // face draws as "?" (once its files are in place) and the lines longer than a title line takes;
  // empty when neither.
  std::string textNote() const;
  // The host's tempo and bar phase for the next frame (values the clock ignores are ignored).
  void setBeat(float bpm, float barPhase);

  // Draws one picture of widthPx x heightPx into the canvas framebuffer. The effect's clock steps
  // by nowSeconds minus the previous frame's nowSeconds (clamped to 0.1 s; the same time again
  // redraws without moving the ink).
  bool drawFrame(int widthPx, int heightPx, double nowSeconds);

 private:
  // The instance drawFrame and setBeat reach: the take while there is one.
  fx::EmbeddedInstance& drawn() { return take.running() ? take : live; }

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  fx::EmbeddedInstance live;
  fx::EmbeddedInstance take;
  std::unique_ptr<fx::FxPlugin> query;  // records before start(); never given GL
};

// The font table entry whose face the effect draws for a "Font" value: the entry of the very
// descriptor the effect's own lookup gives.
int fontIndexForValue(float value);

}  // namespace plumora::web
