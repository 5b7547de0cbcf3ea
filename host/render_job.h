// The renderer's work after the command line is parsed: load the module, drive it as a host does
// on the headless context, and write a PNG, a PNG sequence, a clip through ffmpeg or the contact
// sheet of the eight styles; or print the information records or the parameter table.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "host/render_options.h"

namespace fx::host {

// Exit statuses of the renderer.
inline constexpr int kRenderOk = 0;
inline constexpr int kRenderFailed = 1;  // the module, GL, ffmpeg or a file write failed
inline constexpr int kRenderUsage = 2;   // the command line or a name/value in it is wrong

// Names the characters of a title that built-in face `fontIndex` has no glyph for (UTF-8, separated
// by spaces; "" when it draws them all). The renderer's main supplies it from the plug-in's core,
// so this host library stays free of the plug-in's code.
using MissingGlyphsFn = std::string (*)(int fontIndex, std::string_view line1,
                                        std::string_view line2);

// Runs one render. Results and the "wrote ..." lines go to `out`; errors, notes, host-state
// warnings and the progress bar (when `err` is a terminal) to `err`. options.plugin must be set.
// Sets ZARUV_FIXED_DT to 1/fps in this process's environment before the module is loaded (which
// also makes a ramp's values show in their own frames). With
// `missingGlyphs`, one note on `err` names the title's characters the chosen face draws as "?".
int runRender(const RenderOptions& options, std::FILE* out, std::FILE* err,
              MissingGlyphsFn missingGlyphs = nullptr);

}  // namespace fx::host
