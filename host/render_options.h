// The renderer's command line: parsing into RenderOptions, the kind of output a path asks for,
// and the resolution of parameter names, option labels and colours against the parameter list
// the host read from the plug-in. Every failure comes with a text that says how to fix it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/frame_driver.h"
#include "host/video_encoder.h"

namespace fx::host {

// What -o writes, decided by the path.
enum class OutputKind {
  Png,          // one PNG: the last frame drawn
  PngSequence,  // one PNG per frame: the path holds a printf pattern such as %04d
  Mp4,          // H.264 clip through ffmpeg (no alpha)
  Mov,          // a .mov clip through ffmpeg: ProRes 4444 with alpha, or HAP (--codec)
};

struct RenderOptions {
  std::string plugin;  // "" until main() fills in the module beside the renderer
  int width = 1920;    // frame (or contact-sheet tile) size, px
  int height = 1080;
  bool sizeGiven = false;
  double fps = 60.0;  // also fixes the plug-in's time step to 1/fps s
  bool fpsGiven = false;
  int frames = 0;         // 0: not given
  double duration = 0.0;  // seconds; 0: not given
  float bpm = 0.0f;       // host tempo; 0: no beat information (the plug-in runs free)
  // --set and the shortcuts, in command-line order: (name, value) as typed.
  std::vector<std::pair<std::string, std::string>> settings;
  struct Ramp {
    std::string name;
    float from = 0.0f;
    float to = 0.0f;
  };
  std::vector<Ramp> ramps;
  std::string output;  // -o; "" when not given
  std::string sheet;   // --sheet; "" when not given
  std::string codec;   // --codec as typed; "" for the output's own (H.264 or ProRes 4444)
  std::string ffmpeg = "ffmpeg";
  bool info = false;
  bool listParams = false;
  bool help = false;
};

// The usage text printed by --help and after a command-line error.
extern const char* const kRenderHelp;

// Parses argv[1..] into options; false with a one-line error naming the option and the fix.
bool parseRenderArguments(RenderOptions& options, const std::vector<std::string>& arguments,
                          std::string& error);

// The kind of output a -o path asks for; false (with the accepted forms) for other extensions.
bool outputKindOf(OutputKind& kind, const std::string& path, std::string& error);

// The codec of a clip: --codec `name` (hap, hap-alpha, hap-q, prores; any case) for a .mov, else
// the output's own (H.264 for .mp4, ProRes 4444 for .mov). False, saying what fits, for an unknown
// name or a --codec on an output that is not a .mov.
bool clipCodecOf(VideoCodec& codec, OutputKind kind, const std::string& name, std::string& error);

// Expands a frame pattern: one printf-style integer conversion (%d, %4d or %04d) is replaced by
// n, and "%%" by "%". False for any other use of "%" (a pattern is never handed to printf).
bool expandFramePattern(std::string& out, const std::string& pattern, int n, std::string& error);

// Frames to draw: --frames, or --duration x fps rounded (at least 1), or the default of the
// output: 1 for a single PNG, 4 seconds for a sequence or a clip.
int framesToDraw(const RenderOptions& options, OutputKind kind);

// Edit distance between two names, ignoring case (insertions, deletions, substitutions).
std::size_t editDistance(std::string_view a, std::string_view b);

// Up to `limit` candidates close to `name` (edit distance at most a third of the longer name,
// at least 2; or containing it), closest first.
std::vector<std::string> closeMatches(std::string_view name,
                                      const std::vector<std::string>& candidates,
                                      std::size_t limit = 4);

// Index into `parameters` of the one named `name`: an exact match, else the only match ignoring
// case. False with an error listing close matches.
bool findParameter(int& index, const std::vector<FrameDriver::Parameter>& parameters,
                   std::string_view name, std::string& error);

// Turns one NAME=VALUE into the (host name, value) pairs FrameDriver::set takes: an option label
// in any case or the option's number becomes the exact label; "#rrggbb" on a colour's red channel
// becomes three channel values; a number is checked against the range; text stays as typed.
bool resolveSetting(std::vector<std::pair<std::string, std::string>>& out,
                    const std::vector<FrameDriver::Parameter>& parameters, std::string_view name,
                    std::string_view value, std::string& error);

// Checks that a ramp names a number parameter and stays in its range; `index` gets its index.
bool resolveRamp(int& index, const std::vector<FrameDriver::Parameter>& parameters,
                 const RenderOptions::Ramp& ramp, std::string& error);

}  // namespace fx::host
