// The render job. Index:
//   helpers       pixel conversion, printing of the information records and the parameter table
//   FrameLoop     settings and ramps applied per frame, progress
//   clip outputs  one PNG, a PNG sequence, an H.264, ProRes or HAP clip
//   sheet         the eight styles tiled with captions
//   runRender     the order of a run
#include "host/render_job.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "host/contact_sheet.h"
#include "host/frame_driver.h"
#include "host/headless_gl.h"
#include "host/plugin_module.h"
#include "host/png_image.h"
#include "host/progress_bar.h"
#include "host/staged_file.h"
#include "host/video_encoder.h"
#include "platform/ffgl_types.h"
#include "platform/fixed_step.h"
#include "platform/host/terminal.h"

namespace fx::host {
namespace {

// ---- helpers ------------------------------------------------------------------------------------

// Turns the plug-in's premultiplied RGBA8 into straight alpha, as PNG, ProRes and HAP Alpha files
// store it.
void unpremultiply(std::vector<std::uint8_t>& rgba) {
  // Colour is scaled by 255/a, rounded by adding a/2 before dividing, and capped at 255. For
  // example, 64 at alpha 128 gives (64*255+64)/128 = 128. Opaque pixels stay as they are and fully
  // transparent ones become black.
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const int a = rgba[i + 3];
    if (a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      rgba[i + c] =
          a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (rgba[i + c] * 255 + a / 2) / a));
    }
  }
}

// Both records are fetched before anything prints. Nothing prints without the basic record, and
// the extended lines appear only when that record is available. The precisions on name and id cap
// how many bytes are read from those fields.
void printInfo(std::FILE* out, const PluginModule& module) {
  const PluginInfoStruct* info = module.info();
  const PluginExtendedInfoStruct* extended = module.extendedInfo();
  if (!info) return;
  std::fprintf(out, "name:        %.16s\n", info->pluginName);
  std::fprintf(out, "id:          %.4s\n", info->pluginUniqueId);
  std::fprintf(out, "API:         %u.%u\n", info->apiMajorVersion, info->apiMinorVersion);
  std::fprintf(out, "type:        %s\n", info->pluginType == FF_SOURCE ? "source" : "effect");
  if (extended) {
    std::fprintf(out, "version:     %u.%u\n", extended->pluginMajorVersion,
                 extended->pluginMinorVersion);
    if (extended->description) std::fprintf(out, "description: %s\n", extended->description);
    if (extended->about) std::fprintf(out, "about:       %s\n", extended->about);
  }
}

// One row per parameter the started driver reports. Text defaults print quoted, options print the
// label at the default's position or "?" when out of range, and only the remaining kinds get a
// range. A failed group lookup leaves the column blank.
void printParameters(std::FILE* out, const PluginModule& module, const FrameDriver& driver) {
  std::fprintf(out, "%5s  %-24s %-7s %-16s %-14s %-6s %s\n", "index", "name", "kind", "default",
               "range", "group", "labels");
  for (const auto& p : driver.parameters()) {
    std::string group;
    module.parameterGroup(p.index, group);
    std::string shownDefault;
    std::string range;
    if (ffIsTextType(p.type)) {
      shownDefault = "\"" + p.defaultText + "\"";
    } else if (p.type == FF_TYPE_OPTION) {
      const int at = ffOptionPosition(p.defaultValue);
      shownDefault = at >= 0 && static_cast<std::size_t>(at) < p.options.size()
                         ? "\"" + p.options[static_cast<std::size_t>(at)] + "\""
                         : "?";
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "%g", static_cast<double>(p.defaultValue));
      shownDefault = text;
      std::snprintf(text, sizeof text, "%g..%g", static_cast<double>(p.min),
                    static_cast<double>(p.max));
      range = text;
    }
    std::string labels;
    for (std::size_t e = 0; e < p.options.size(); ++e) {
      // Labels print quoted and comma-separated; non-option parameters have none, so the column
      // stays empty.
      labels += (e ? ", \"" : "\"") + p.options[e] + "\"";
    }
    std::fprintf(out, "%5u  %-24s %-7s %-16s %-14s %-6s %s\n", p.index, p.name.c_str(),
                 ffParamTypeName(p.type), shownDefault.c_str(), range.c_str(), group.c_str(),
                 labels.c_str());
  }
}

// ---- FrameLoop ----------------------------------------------------------------------------------

struct RampPlan {
  // Holds the name as resolved against the driver's parameter list, so drawFrame can pass it
  // straight to set.
  std::string name;  // host name
  float from = 0.0f;
  float to = 0.0f;
};

// Everything a run sets on an instance: fixed settings once, ramps on every frame.
struct Automation {
  // Applied in order by applySettings, so a later entry for the same name overrides an earlier
  // one.
  std::vector<std::pair<std::string, std::string>> settings;  // host names and values
  std::vector<RampPlan> ramps;
};

// Queues the fixed settings; false with the driver's error.
bool applySettings(FrameDriver& driver, const Automation& automation, std::string& error) {
  // Stops at the first setting the driver rejects; the settings before it stay applied.
  for (const auto& [name, value] : automation.settings) {
    if (!driver.set(name, value)) {
      error = driver.error();
      return false;
    }
  }
  return true;
}

// Draws frame n of count with the ramps at their value for n (A on the first frame, B on the last).
bool drawFrame(FrameDriver& driver, const Automation& automation, int n, int count,
               std::string& error) {
  // t runs from 0 to 1 across the frames. With 5 frames, frame 2 gets t = 0.5, so a ramp from 0 to
  // 10 is set to 5. A single frame uses t = 0, the ramp's start value.
  const float t = count > 1 ? static_cast<float>(n) / static_cast<float>(count - 1) : 0.0f;
  for (const RampPlan& ramp : automation.ramps) {
    char value[32];
    // Nine significant digits are enough for a float to survive the trip through the driver's text
    // setter unchanged.
    std::snprintf(value, sizeof value, "%.9g",
                  static_cast<double>(ramp.from + (ramp.to - ramp.from) * t));
    if (!driver.set(ramp.name, value)) {
      error = driver.error();
      return false;
    }
  }
  // The frame number is prefixed so the caller's message shows where the run stopped.
  if (!driver.frame()) {
    error = "frame " + std::to_string(n) + ": " + driver.error();
    return false;
  }
  return true;
}

void reportHostState(std::FILE* err, const FrameDriver& driver) {
  const auto& problems = driver.stateProblems();
  // At most ten differences are printed, followed by one line counting the rest.
  for (std::size_t i = 0; i < problems.size() && i < 10; ++i) {
    std::fprintf(err, "plumora-render: warning: host GL state %s\n", problems[i].c_str());
  }
  if (problems.size() > 10) {
    std::fprintf(err, "plumora-render: warning: %zu more host GL state differences\n",
                 problems.size() - 10);
  }
}

// One line naming the title's characters the chosen face draws as "?" (options cannot be ramped):
// `note: no glyph for Ж Я in "Anton": drawn as "?"`. Nothing when every character has its glyph.
void noteMissingGlyphs(std::FILE* err, const std::vector<FrameDriver::Parameter>& parameters,
                       const Automation& automation, MissingGlyphsFn missingGlyphs) {
  if (missingGlyphs == nullptr) return;
  auto indexOf = [&](std::string_view name) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  const int line1At = indexOf("Line 1"), line2At = indexOf("Line 2"), fontAt = indexOf("Font");
  if (line1At < 0 || line2At < 0 || fontAt < 0) return;
  const FrameDriver::Parameter& font = parameters[static_cast<std::size_t>(fontAt)];
  // Starts from the plug-in's defaults. The settings loop then overrides them in order, so the
  // last setting of a name wins.
  std::string line1 = parameters[static_cast<std::size_t>(line1At)].defaultText;
  std::string line2 = parameters[static_cast<std::size_t>(line2At)].defaultText;
  // The plug-in reads an option as its value plus 0.5, truncated.
  auto faceOf = [](float value) { return static_cast<int>(std::floor(value + 0.5f)); };
  // For example, a default of 2.0 gives floor(2.5) = 2, the third label.
  int face = faceOf(font.defaultValue);
  for (const auto& [name, value] : automation.settings) {
    if (name == "Line 1") line1 = value;
    if (name == "Line 2") line2 = value;
    if (name != "Font") continue;
    // A Font setting counts only when it matches a label exactly; any other value leaves face
    // unchanged.
    const auto label = std::find(font.options.begin(), font.options.end(), value);
    if (label != font.options.end()) face = static_cast<int>(label - font.options.begin());
  }
  const std::string missing = missingGlyphs(face, line1, line2);
  if (missing.empty()) return;
  // An index outside the list draws the first face, as the plug-in does.
  const std::size_t label = face >= 0 && static_cast<std::size_t>(face) < font.options.size()
                                ? static_cast<std::size_t>(face)
                                : 0;
  // A font with no labels is named "?".
  const std::string faceName = label < font.options.size() ? font.options[label] : "?";
  std::fprintf(err, "plumora-render: note: no glyph for %s in \"%s\": drawn as \"?\"\n",
               missing.c_str(), faceName.c_str());
}

// ---- clip outputs -------------------------------------------------------------------------------

bool renderClip(std::FILE* out, std::FILE* err, const RenderOptions& options, OutputKind kind,
                VideoCodec codec, const std::string& output, double fps, HeadlessGl& gl,
                FrameDriver& driver, const Automation& automation, std::string& error) {
  // error must be empty on entry, because a non-empty error after the loop is what marks failure.
  // For a single PNG, frames before the last are still drawn so that time and ramps advance.
  const int count = framesToDraw(options, kind);
  const int width = gl.width();
  const int height = gl.height();
  std::vector<std::uint8_t> pixels;

  // A single PNG and a clip are written through one staged temporary path and committed at the
  // end. A sequence instead stages each frame file on its own.
  StagedFile staged;
  VideoEncoder encoder;
  std::vector<std::string> written;  // finished frames of a sequence, removed again on failure
  auto failSequence = [&]() {
    std::error_code ec;
    for (const std::string& path : written) std::filesystem::remove(path, ec);
  };

  if (kind == OutputKind::PngSequence) {
    // A sequence writes many files, so only the folder is checked and no single staged file is
    // begun.
    if (!checkOutputFolder(output, error)) return false;
  } else if (!staged.begin(output, error)) {
    return false;
  }
  const bool clip = kind == OutputKind::Mp4 || kind == OutputKind::Mov;
  if (clip) {
    // When storedSize differs from the frame size, only a note is printed. The encoder is still
    // opened with the unpadded width and height.
    const int storedWidth = storedSize(codec, width);
    const int storedHeight = storedSize(codec, height);
    if (storedWidth != width || storedHeight != height) {
      std::fprintf(
          err,
          "plumora-render: note: %s needs sizes in multiples of %d; %dx%d is padded to %dx%d\n",
          codec == VideoCodec::H264 ? "H.264" : "HAP", codec == VideoCodec::H264 ? 2 : 4, width,
          height, storedWidth, storedHeight);
    }
    // The encoder writes into the staged temporary path, not into output itself.
    if (!encoder.open(options.ffmpeg, codec, width, height, fps, staged.temporaryPath(), error)) {
      return false;
    }
  }

  // The bar appears only for ten frames or more, and only when err is a terminal.
  ProgressBar progress(err, count, count >= 10 && isTerminal(err));
  for (int n = 0; n < count; ++n) {
    if (!drawFrame(driver, automation, n, count, error)) break;
    // For a single PNG, frames before the last are neither read back nor written.
    if (kind == OutputKind::Png && n + 1 < count) {
      progress.update(n + 1);
      continue;
    }
    if (!gl.readPixels(pixels)) {
      error = "cannot read the frame back from GL";
      break;
    }
    // A clip without alpha stores premultiplied colour: the picture over black, which it shows.
    if (!clip || keepsAlpha(codec)) unpremultiply(pixels);
    if (clip) {
      if (!encoder.write(pixels.data(), error)) break;
    } else if (kind == OutputKind::PngSequence) {
      std::string path;
      StagedFile frameFile;
      // Each frame's path comes from the pattern and frame number and gets its own staged file.
      if (!expandFramePattern(path, output, n, error) || !frameFile.begin(path, error)) break;
      if (!writePng(frameFile.temporaryPath(), width, height, pixels.data())) {
        error = "cannot write \"" + path + "\" (is the disk full or the folder read-only?)";
        break;
      }
      if (!frameFile.commit(error)) break;
      // A frame is recorded only after its commit succeeds, so failSequence removes only finished
      // frames.
      written.push_back(path);
    } else if (!writePng(staged.temporaryPath(), width, height, pixels.data())) {
      error = "cannot write \"" + output + "\" (is the disk full or the folder read-only?)";
      break;
    }
    progress.update(n + 1);
  }
  progress.finish();
  // Every break above sets error, so a non-empty error means the loop failed. On failure the
  // encoder is aborted and any finished sequence frames are removed.
  if (!error.empty()) {
    encoder.abort();
    failSequence();
    return false;
  }
  // The encoder is closed before the staged file is committed, so the commit takes the finished
  // clip.
  if (clip && !encoder.close(error)) return false;
  if (kind != OutputKind::PngSequence && !staged.commit(error)) return false;

  // Describes the result for the summary line: the codec's description for a clip, otherwise a
  // frame or PNG frames.
  const char* what = clip                      ? clipDescription(codec)
                     : kind == OutputKind::Png ? "frame"
                                               : "PNG frames";
  std::fprintf(out, "wrote %s (%s, %dx%d, %d frame%s at %g fps)\n", output.c_str(), what, width,
               height, count, count == 1 ? "" : "s", fps);
  return true;
}

// ---- sheet --------------------------------------------------------------------------------------

constexpr int kSheetColumns = 4;
// Four columns by two rows give room for eight style tiles.
constexpr int kSheetRows = 2;

bool renderSheet(std::FILE* out, std::FILE* err, const RenderOptions& options, double fps,
                 PluginModule& module, HeadlessGl& gl, const Automation& automation,
                 const std::vector<std::string>& styleLabels, const std::string& styleName,
                 std::string& error) {
  StagedFile staged;
  if (!staged.begin(options.sheet, error)) return false;
  // Each tile is a fresh instance drawn for the same time, so the ink has risen alike.
  const double seconds = options.duration > 0.0 ? options.duration : 2.0;
  const int count = options.frames > 0 ? options.frames
                                       : std::max(1, static_cast<int>(std::lround(seconds * fps)));
  // The tile count is capped by the grid and by the number of labels, so styles past the eighth
  // get no tile.
  const int tiles = std::min<int>(kSheetColumns * kSheetRows, static_cast<int>(styleLabels.size()));
  ContactSheet sheet(kSheetColumns, kSheetRows, gl.width(), gl.height());
  std::vector<std::uint8_t> pixels;
  // The bar counts frames across all tiles; tile 2, frame 5 reports 2*count + 6.
  ProgressBar progress(err, tiles * count, isTerminal(err));
  for (int style = 0; style < tiles; ++style) {
    // Each tile gets its own driver and instance, started fresh with the same fps and tempo.
    FrameDriver driver(module, gl);
    driver.fps = fps;
    driver.setTempo(options.bpm);
    if (!driver.start()) {
      error = driver.error();
      return false;
    }
    // A failed driver.set leaves error empty, so the message is taken from the driver. A failed
    // applySettings has already filled error.
    if (!applySettings(driver, automation, error) ||
        !driver.set(styleName, styleLabels[static_cast<std::size_t>(style)])) {
      if (error.empty()) error = driver.error();
      return false;
    }
    for (int n = 0; n < count; ++n) {
      if (!drawFrame(driver, automation, n, count, error)) return false;
      progress.update(style * count + n + 1);
    }
    // Only each tile's last frame is read back and placed on the sheet.
    if (!gl.readPixels(pixels)) {
      error = "cannot read the frame back from GL";
      return false;
    }
    sheet.place(style, pixels.data(), styleLabels[static_cast<std::size_t>(style)]);
    // The instance is stopped before the next tile creates its own, and its state check is
    // reported per tile.
    driver.stop();
    reportHostState(err, driver);
  }
  progress.finish();
  if (!writePng(staged.temporaryPath(), sheet.width(), sheet.height(), sheet.pixels().data())) {
    error = "cannot write \"" + options.sheet + "\" (is the disk full or the folder read-only?)";
    return false;
  }
  if (!staged.commit(error)) return false;
  std::fprintf(
      out, "wrote %s (contact sheet of %d styles, %dx%d, tiles %dx%d after %d frames at %g fps)\n",
      options.sheet.c_str(), tiles, sheet.width(), sheet.height(), gl.width(), gl.height(), count,
      fps);
  return true;
}

}  // namespace

// ---- runRender ----------------------------------------------------------------------------------

int runRender(const RenderOptions& options, std::FILE* out, std::FILE* err,
              MissingGlyphsFn missingGlyphs) {
  // Prints the message with the program prefix and passes the exit status through.
  auto fail = [err](int status, const std::string& message) {
    std::fprintf(err, "plumora-render: %s\n", message.c_str());
    return status;
  };
  std::string error;
  const bool sheetRun = !options.sheet.empty();
  const bool queryRun = options.info || options.listParams;
  // Without an output name, a single PNG called plumora.png is written.
  const std::string output = options.output.empty() ? "plumora.png" : options.output;

  // Everything that can be checked without the module is checked first.
  OutputKind kind = OutputKind::Png;
  VideoCodec codec = VideoCodec::H264;
  if (!queryRun) {
    if (sheetRun) {
      // A sheet must be a .png; any other kind, or a name that cannot be classified, is a usage
      // error.
      if (!outputKindOf(kind, options.sheet, error) || kind != OutputKind::Png) {
        return fail(kRenderUsage, "--sheet writes one .png file, got \"" + options.sheet + "\"");
      }
      if (!checkOutputFolder(options.sheet, error)) return fail(kRenderUsage, error);
    } else {
      if (!outputKindOf(kind, output, error)) return fail(kRenderUsage, error);
      if (!clipCodecOf(codec, kind, options.codec, error)) return fail(kRenderUsage, error);
      if (!checkOutputFolder(output, error)) return fail(kRenderUsage, error);
    }
    // A codec only makes sense for clips, so combining one with a sheet is rejected before the
    // module loads.
    if (sheetRun && !options.codec.empty()) {
      return fail(kRenderUsage, "--codec applies to a .mov clip, not to a --sheet");
    }
  }
  // A sheet needs only the time for the ink to rise: ten frames a second keep it quick.
  const double fps = sheetRun && !options.fpsGiven ? 10.0 : options.fps;

  // The plug-in reads its fixed time step once, when its clock first runs.
  char step[32];
  // %.17g prints enough digits for the double to round-trip; fps 10 gives 0.10000000000000001.
  // Overwrite is 1, so any value already in the environment is replaced.
  std::snprintf(step, sizeof step, "%.17g", 1.0 / fps);
  ::setenv(fx::kFixedStepVariable, step, 1);

  PluginModule module;
  if (!module.load(options.plugin)) {
    return fail(kRenderFailed,
                module.error() + "\n  build it first (make build) or name it with --plugin PATH");
  }
  // Info alone returns before any GL context is made; with listParams as well, the run continues
  // to the table.
  if (options.info) {
    printInfo(out, module);
    if (!options.listParams) return kRenderOk;
  }

  int width = options.width;
  int height = options.height;
  // A parameter listing only needs the plug-in started, so a tiny context is used. A sheet without
  // an explicit size gets 640x360 tiles.
  if (options.listParams && !sheetRun) width = 64, height = 36;
  if (sheetRun && !options.sizeGiven) width = 640, height = 360;

  HeadlessGl gl;
  if (!gl.create(width, height)) return fail(kRenderFailed, gl.error());
  // The driver is held by pointer so a sheet run can destroy this first instance before the tiles
  // start.
  auto driver = std::make_unique<FrameDriver>(module, gl);
  driver->fps = fps;
  driver->setTempo(options.bpm);
  if (!driver->start()) return fail(kRenderFailed, "the plug-in did not start: " + driver->error());
  if (options.listParams) {
    printParameters(out, module, *driver);
    return kRenderOk;
  }

  Automation automation;
  for (const auto& [name, value] : options.settings) {
    // Settings are resolved by name against the started plug-in's parameters; an unknown name or
    // value is a usage error.
    if (!resolveSetting(automation.settings, driver->parameters(), name, value, error)) {
      return fail(kRenderUsage, error);
    }
  }
  for (const RenderOptions::Ramp& ramp : options.ramps) {
    int at = -1;
    if (!resolveRamp(at, driver->parameters(), ramp, error)) return fail(kRenderUsage, error);
    // The ramp stores the parameter's own name, so drawFrame sets it by that name on every frame.
    automation.ramps.push_back(
        {driver->parameters()[static_cast<std::size_t>(at)].name, ramp.from, ramp.to});
  }

  noteMissingGlyphs(err, driver->parameters(), automation, missingGlyphs);

  if (sheetRun) {
    int style = -1;
    if (!findParameter(style, driver->parameters(), "Style", error)) {
      return fail(kRenderFailed, "this plug-in has no \"Style\" option to make a sheet of");
    }
    // The parameter is copied, not referenced, because the reset below destroys the driver that
    // owns the parameter list.
    const FrameDriver::Parameter styleParameter =
        driver->parameters()[static_cast<std::size_t>(style)];
    driver.reset();  // every tile gets its own instance
    if (!renderSheet(out, err, options, fps, module, gl, automation, styleParameter.options,
                     styleParameter.name, error)) {
      return fail(kRenderFailed, error);
    }
    return kRenderOk;
  }

  // Fixed settings are applied once here; renderClip then sets only the ramps on each frame.
  if (!applySettings(*driver, automation, error)) return fail(kRenderUsage, error);
  const bool done =
      renderClip(out, err, options, kind, codec, output, fps, gl, *driver, automation, error);
  // The instance is stopped whether or not rendering succeeded, and its host-state differences are
  // reported before the exit status.
  driver->stop();
  reportHostState(err, *driver);
  return done ? kRenderOk : fail(kRenderFailed, error);
}

}  // namespace fx::host
