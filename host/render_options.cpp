// The renderer's command line: option table, number parsing, output kinds, close-match search and
// the resolution of NAME=VALUE settings against the host's parameter list.
#include "host/render_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ffgl_types.h"

namespace fx::host {

// Printed by main for -h/--help before any module is loaded; its defaults only describe behaviour,
// so change them together with the code that applies them.
const char* const kRenderHelp =
    "usage: plumora-render [options]\n"
    "  --plugin PATH          plug-in module (default: Plumora.so beside this program)\n"
    "  --size WxH             frame size in px (default 1920x1080; a sheet tile: 640x360)\n"
    "  --fps N                frames per second; fixes the plug-in's time step to 1/N s\n"
    "                         (default 60; a sheet: 10)\n"
    "  --frames N | --duration SECONDS\n"
    "                         how long to render (default: 1 frame for one PNG, 4 s otherwise,\n"
    "                         2 s before a sheet's tiles are taken)\n"
    "  --bpm N                host tempo; the bar phase follows the clip time (default: no beat\n"
    "                         information, the plug-in runs free)\n"
    "  --set NAME=VALUE       a parameter by its host name (repeatable): a number, an option's\n"
    "                         label (\"Style=Acid Duo\"), #rrggbb for a colour (\"Ink "
    "Color=#ff3300\")\n"
    "                         or text\n"
    "  --ramp NAME=A..B       move a number parameter linearly from A to B over the clip "
    "(repeatable)\n"
    "  --line1 TEXT, --line2 TEXT, --style LABEL, --font LABEL\n"
    "                         shortcuts for --set \"Line 1=...\", \"Line 2=...\", \"Style=...\", "
    "\"Font=...\"\n"
    "  -o, --output PATH      frame.png (the last frame), frames/f_%04d.png (every frame),\n"
    "                         clip.mp4 (H.264) or clip.mov (ProRes 4444 with alpha); default "
    "plumora.png\n"
    "  --sheet PATH           one PNG with all eight styles side by side, labelled\n"
    "  --ffmpeg PROGRAM       the ffmpeg to run for clips (default: ffmpeg on PATH)\n"
    "  --list-params          the parameter table as a host sees it\n"
    "  --info                 the plug-in's information records\n"
    "  -h, --help             this text\n";

namespace {

// Options that take a value, either as the next argument or after "=" in the same argument.
// Together with kFlagOptions, this table is also the candidate list for "did you mean" when an
// option is unknown.
constexpr const char* kValueOptions[] = {
    "--plugin", "--size",  "--fps",   "--frames", "--duration", "--bpm",   "--set",    "--ramp",
    "--line1",  "--line2", "--style", "--font",   "--output",   "--sheet", "--ffmpeg", "--codec"};
// Flags take no value, so "--info=1" is rejected rather than ignored.
constexpr const char* kFlagOptions[] = {"--info", "--list-params", "--help"};

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps UTF-8 bytes above 127 from reaching tolower as negative
  // values, which is undefined behaviour.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Appends rather than adds: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy
// (a false -Wrestrict).
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.append(1, '"').append(text).append(1, '"');
  return out;
}

// Parses the whole text as a finite number.
bool parseDouble(double& out, std::string_view text) {
  // strtod needs a NUL-terminated string, which a string_view does not promise. strtod would skip
  // leading blanks, so those are refused here, and the end-pointer check refuses trailing text
  // such as "5x" or "5 ". isfinite refuses "inf", "nan" and overflows such as "1e999".
  const std::string copy(text);
  if (copy.empty() || std::isspace(static_cast<unsigned char>(copy[0]))) return false;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Parses the whole text as a decimal integer (digits only).
bool parseInt(long& out, std::string_view text) {
  // Allowing at most nine digits keeps the value at or below 999999999, so it fits any long
  // without overflow. With no sign accepted, "-1" and "+1" fail like any other non-digit.
  if (text.empty() || text.size() > 9) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

// "(did you mean "a", "b"?)" or "" when nothing is close.
std::string suggestion(std::string_view name, const std::vector<std::string>& candidates) {
  // Joins the closest candidates with ", " and a final " or ", so three matches give `; did you
  // mean "a", "b" or "c"?`. With no match it gives "", which lets callers append it
  // unconditionally.
  const std::vector<std::string> close = closeMatches(name, candidates);
  if (close.empty()) return "";
  std::string text = "; did you mean ";
  for (std::size_t i = 0; i < close.size(); ++i) {
    text += (i ? (i + 1 == close.size() ? " or " : ", ") : "") + quoted(close[i]);
  }
  return text + "?";
}

// The quoted labels of an option parameter, comma-separated, for the error raised when no label
// matches.
std::string labelList(const FrameDriver::Parameter& p) {
  std::string text;
  for (std::size_t i = 0; i < p.options.size(); ++i) {
    text += (i ? ", " : "") + quoted(p.options[i]);
  }
  return text;
}

// Shortest text that reads back as exactly `value` (for FrameDriver::set).
std::string numberText(double value) {
  char text[32];
  // Nine significant digits are enough for any float to read back unchanged, and %g drops trailing
  // zeros. So 0.8 prints as "0.8", while 128/255 prints as "0.501960784".
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Decides whether a value may be parsed as a plain number: resolveSetting's last case and every
// ramp rely on it.
bool isNumberType(std::uint32_t type) {
  // Every kind but texts, options, toggles and events carries a plain number (the standard's
  // position, integer and colour-channel kinds included).
  return !ffIsTextType(type) && type != FF_TYPE_OPTION && type != FF_TYPE_BOOLEAN &&
         type != FF_TYPE_EVENT;
}

// The bounds may come in either order, so they are sorted first. Values up to 1e-6 outside the
// range still pass: for a 0..1 range, 1.0000005 is accepted and 1.00001 is refused. `shown` is the
// text echoed in the error, which is the user's own text for --set and numberText's output for a
// ramp.
bool checkRange(const FrameDriver::Parameter& p, double value, std::string_view shown,
                std::string& error) {
  const auto low = static_cast<double>(std::min(p.min, p.max));
  const auto high = static_cast<double>(std::max(p.min, p.max));
  if (value >= low - 1e-6 && value <= high + 1e-6) return true;
  error = quoted(p.name) + " takes a number from " + numberText(low) + " to " + numberText(high) +
          ", got " + quoted(shown);
  return false;
}

// Two hex digits at text[at]; false when they are not hex.
bool hexByte(int& out, std::string_view text, std::size_t at) {
  // Reads text[at] and text[at + 1] without a bounds check. The colour caller first ensures the
  // text is seven characters long, then reads at 1, 3 and 5. For example, "ff" gives 15 * 16 + 15
  // = 255.
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    const int c = std::tolower(static_cast<unsigned char>(text[i]));
    if (c >= '0' && c <= '9') {
      value = value * 16 + (c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value = value * 16 + (c - 'a' + 10);
    } else {
      return false;
    }
  }
  out = value;
  return true;
}

}  // namespace

// Walks the arguments once, left to right, stopping at the first error with its message in
// `error`. Single-value options such as --size or --output keep the last occurrence. --set, --ramp
// and the four shortcuts append in command-line order. Names and values in settings are only split
// here; they are checked against the module's parameters later by resolveSetting and resolveRamp.
bool parseRenderArguments(RenderOptions& options, const std::vector<std::string>& arguments,
                          std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    std::string value;
    bool hasValue = false;
    // --name=value spells the value in the same argument.
    if (option.rfind("--", 0) == 0 && option.find('=') != std::string::npos) {
      value = option.substr(option.find('=') + 1);
      option = option.substr(0, option.find('='));
      hasValue = true;
    }
    if (option == "-o") option = "--output";
    if (option == "-h") option = "--help";

    const bool takesValue = std::find(std::begin(kValueOptions), std::end(kValueOptions), option) !=
                            std::end(kValueOptions);
    const bool isFlag = std::find(std::begin(kFlagOptions), std::end(kFlagOptions), option) !=
                        std::end(kFlagOptions);
    // An argument that does not start with "-" (including an empty one) is reported as stray text,
    // typically the unquoted second word of a title. Anything else gets close matches from both
    // tables.
    if (!takesValue && !isFlag) {
      if (option.empty() || option[0] != '-') {
        error = "unexpected argument " + quoted(arguments[i]) +
                " (options start with --; texts with spaces need quotes)";
        return false;
      }
      std::vector<std::string> known(std::begin(kValueOptions), std::end(kValueOptions));
      known.insert(known.end(), std::begin(kFlagOptions), std::end(kFlagOptions));
      error = "unknown option " + quoted(option) + suggestion(option, known) +
              " (--help lists the options)";
      return false;
    }
    if (isFlag) {
      if (hasValue) {
        error = option + " takes no value";
        return false;
      }
      if (option == "--info") options.info = true;
      if (option == "--list-params") options.listParams = true;
      if (option == "--help") options.help = true;
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= arguments.size()) {
        error = option + " needs a value";
        return false;
      }
      value = arguments[++i];
    }

    if (option == "--plugin") {
      options.plugin = value;
    } else if (option == "--size") {
      // The "x" is found without regard to case, so "1280X720" works. parseInt refuses empty parts
      // and signs, so "1280x" and "-5x5" fail.
      const std::size_t x = lower(value).find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !parseInt(w, std::string_view(value).substr(0, x)) ||
          !parseInt(h, std::string_view(value).substr(x + 1)) || w < 1 || h < 1 || w > 16384 ||
          h > 16384) {
        error =
            "--size takes WxH in px, each from 1 to 16384 (e.g. 1280x720), got " + quoted(value);
        return false;
      }
      options.width = static_cast<int>(w);
      options.height = static_cast<int>(h);
      // Records that the size came from the command line rather than being the default; fpsGiven
      // below does the same for the rate.
      options.sizeGiven = true;
    } else if (option == "--fps") {
      // The plug-in caps its fixed time step at 0.1 s, so fewer than 10 frames per second would
      // play slower than real time.
      if (!parseDouble(options.fps, value) || options.fps < 10.0 || options.fps > 1000.0) {
        error = "--fps takes a rate from 10 to 1000 frames per second, got " + quoted(value);
        return false;
      }
      options.fpsGiven = true;
    } else if (option == "--frames") {
      long n = 0;
      // parseInt already caps the value at nine digits; this narrows it to 1..1000000 so the cast
      // to int is exact.
      if (!parseInt(n, value) || n < 1 || n > 1000000) {
        error = "--frames takes a whole number from 1 to 1000000, got " + quoted(value);
        return false;
      }
      options.frames = static_cast<int>(n);
    } else if (option == "--duration") {
      // Zero is refused here, as it is for --frames; framesToDraw treats a positive value as
      // "given".
      if (!parseDouble(options.duration, value) || options.duration <= 0.0 ||
          options.duration > 3600.0) {
        error = "--duration takes seconds above 0 and up to 3600, got " + quoted(value);
        return false;
      }
    } else if (option == "--bpm") {
      double bpm = 0.0;
      // Both ends of the tempo range are excluded, and the tempo is stored as a float.
      if (!parseDouble(bpm, value) || bpm <= 1.0 || bpm >= 1000.0) {
        error = "--bpm takes a tempo above 1 and below 1000 beats per minute, got " + quoted(value);
        return false;
      }
      options.bpm = static_cast<float>(bpm);
    } else if (option == "--set") {
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) {
        error = "--set takes NAME=VALUE (e.g. --set \"Splash Height=0.8\"), got " + quoted(value);
        return false;
      }
      options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else if (option == "--ramp") {
      const std::size_t equals = value.find('=');
      // ".." is searched for only from the "=" onward, so dots inside the name do not count.
      // "Reveal=0..1" gives "0" and "1". "X=0...5" gives "0" and ".5", that is 0 to 0.5. Signs
      // pass through parseDouble, so "X=-1..1" works.
      const std::size_t dots = value.find("..", equals == std::string::npos ? 0 : equals);
      RenderOptions::Ramp ramp;
      double from = 0.0, to = 0.0;
      if (equals == std::string::npos || equals == 0 || dots == std::string::npos ||
          !parseDouble(from, std::string_view(value).substr(equals + 1, dots - equals - 1)) ||
          !parseDouble(to, std::string_view(value).substr(dots + 2))) {
        error = "--ramp takes NAME=A..B with two numbers (e.g. --ramp \"Reveal=0..1\"), got " +
                quoted(value);
        return false;
      }
      ramp.name = value.substr(0, equals);
      ramp.from = static_cast<float>(from);
      ramp.to = static_cast<float>(to);
      options.ramps.push_back(ramp);
    } else if (option == "--line1") {
      // The shortcuts append to the same list as --set, so their relative order on the command
      // line is preserved.
      options.settings.emplace_back("Line 1", value);
    } else if (option == "--line2") {
      options.settings.emplace_back("Line 2", value);
    } else if (option == "--style") {
      options.settings.emplace_back("Style", value);
    } else if (option == "--font") {
      options.settings.emplace_back("Font", value);
    } else if (option == "--output") {
      // Only emptiness is checked here; outputKindOf works out later what the path asks for.
      if (value.empty()) {
        error = "-o needs a file name";
        return false;
      }
      options.output = value;
    } else if (option == "--sheet") {
      if (value.empty()) {
        error = "--sheet needs a file name";
        return false;
      }
      options.sheet = value;
    } else if (option == "--codec") {
      // The codec name is stored unchecked because it depends on the output kind; clipCodecOf
      // validates the pair.
      options.codec = value;
    } else if (option == "--ffmpeg") {
      options.ffmpeg = value;
    }
  }
  // These pairs can appear in any order, so they are checked only after the whole loop has run.
  if (options.frames > 0 && options.duration > 0.0) {
    error = "give either --frames or --duration, not both";
    return false;
  }
  if (!options.output.empty() && !options.sheet.empty()) {
    error = "give either -o or --sheet, not both (run the renderer twice for both)";
    return false;
  }
  return true;
}

// The extension is taken, lowercased, from the last path component only, so "out.d/frame" has no
// extension. A "%" anywhere in the path marks a pattern. A .png pattern is expanded once for frame
// 0, so a bad one fails before any rendering. A pattern with .mp4 or .mov is refused. Examples:
// "frames/f_%04d.png" gives PngSequence, "clip.MOV" gives Mov, "out" gives an error.
bool outputKindOf(OutputKind& kind, const std::string& path, std::string& error) {
  const std::size_t slash = path.rfind('/');
  const std::string name = lower(slash == std::string::npos ? path : path.substr(slash + 1));
  const std::size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  const bool pattern = path.find('%') != std::string::npos;
  if (extension == ".png") {
    std::string first;
    if (pattern && !expandFramePattern(first, path, 0, error)) return false;
    kind = pattern ? OutputKind::PngSequence : OutputKind::Png;
    return true;
  }
  if (!pattern && extension == ".mp4") {
    kind = OutputKind::Mp4;
    return true;
  }
  if (!pattern && extension == ".mov") {
    kind = OutputKind::Mov;
    return true;
  }
  error = "cannot tell what to write for " + quoted(path) +
          ": use a .png file, a .png pattern with %04d (one file per frame), .mp4 (H.264) or "
          ".mov (ProRes 4444 with alpha)";
  return false;
}

// With no name given, an .mp4 gets H.264 and every other kind gets ProRes 4444. A name is accepted
// only for a .mov and is matched without regard to case, so "HAP-Q" selects HapQ. The table's
// names double as suggestion candidates when nothing matches.
bool clipCodecOf(VideoCodec& codec, OutputKind kind, const std::string& name, std::string& error) {
  struct Named {
    const char* name;
    VideoCodec codec;
  };
  static constexpr Named kMovCodecs[] = {{"prores", VideoCodec::ProRes4444},
                                         {"hap", VideoCodec::Hap},
                                         {"hap-alpha", VideoCodec::HapAlpha},
                                         {"hap-q", VideoCodec::HapQ}};
  if (name.empty()) {
    codec = kind == OutputKind::Mp4 ? VideoCodec::H264 : VideoCodec::ProRes4444;
    return true;
  }
  if (kind != OutputKind::Mov) {
    error = "--codec " + name +
            " writes a .mov clip; name the output clip.mov (.mp4 is always "
            "H.264, PNG needs no codec)";
    return false;
  }
  std::vector<std::string> names;
  for (const Named& entry : kMovCodecs) {
    if (lower(name) == entry.name) {
      codec = entry.codec;
      return true;
    }
    names.emplace_back(entry.name);
  }
  error = "unknown codec " + quoted(name) + suggestion(name, names) +
          " (a .mov takes prores, hap, hap-alpha or hap-q)";
  return false;
}

// Accepts a small printf subset: "%%" becomes a literal "%", plus exactly one %[0][width]d field
// with a width of at most 12. Shorter numbers are padded with zeros or spaces; longer ones are
// never cut. For n = 7, "f_%04d.png" gives "f_0007.png" and "%4d" gives "   7"; for n = 12345,
// "%04d" gives "12345". `out` is written only on success.
bool expandFramePattern(std::string& out, const std::string& pattern, int n, std::string& error) {
  std::string result;
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      result += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      result += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    const bool zeros = j < pattern.size() && pattern[j] == '0';
    if (zeros) ++j;
    int width = 0;
    // Stopping the width at 100 keeps a long digit run from overflowing; the check below then
    // refuses any width above 12.
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100) {
      width = width * 10 + (pattern[j++] - '0');
    }
    // Short-circuiting means the counter advances only for a well-formed field, so "%d_%d" fails
    // on its second field.
    if (j >= pattern.size() || pattern[j] != 'd' || width > 12 || ++conversions > 1) {
      error =
          "a frame pattern has one number field such as %04d (and %% for a percent sign), "
          "got " +
          quoted(pattern);
      return false;
    }
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < width) {
      digits.insert(0, static_cast<std::size_t>(width) - digits.size(), zeros ? '0' : ' ');
    }
    result += digits;
    i = j;
  }
  if (conversions == 0) {
    error = "a frame pattern needs a number field such as %04d, got " + quoted(pattern);
    return false;
  }
  out = result;
  return true;
}

// An explicit frame count wins. Otherwise the duration is used, or else 0 s for a single PNG and 4
// s for anything else, then rounded and raised to at least one frame. For example, 4 s at 60 fps
// gives 240 frames, and 0.01 s at 10 fps rounds to 0 and becomes 1.
int framesToDraw(const RenderOptions& options, OutputKind kind) {
  if (options.frames > 0) return options.frames;
  const double seconds = options.duration > 0.0    ? options.duration
                         : kind == OutputKind::Png ? 0.0
                                                   : 4.0;
  return std::max(1, static_cast<int>(std::lround(seconds * options.fps)));
}

// Computes the caseless Levenshtein distance using a single row. `diagonal` holds the previous
// row's value at j - 1 before row[j] is overwritten. For example, "--frame" and "--frames" are at
// distance 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
  const std::string x = lower(a), y = lower(b);
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// A candidate is kept when its distance is at most max(2, longer length / 3), or when the name
// (three or more characters) occurs inside it, which scores 0. For example, "--frame" against
// "--frames" is allowed 8 / 3 = 2 and is kept at distance 1. A stable sort preserves the
// candidates' original order within a score.
std::vector<std::string> closeMatches(std::string_view name,
                                      const std::vector<std::string>& candidates,
                                      std::size_t limit) {
  std::vector<std::pair<std::size_t, std::string>> scored;
  const std::string needle = lower(name);
  for (const std::string& candidate : candidates) {
    const std::size_t distance = editDistance(name, candidate);
    const std::size_t allowed =
        std::max<std::size_t>(2, std::max(name.size(), candidate.size()) / 3);
    const bool contains = needle.size() >= 3 && lower(candidate).find(needle) != std::string::npos;
    if (distance <= allowed || contains) scored.emplace_back(contains ? 0 : distance, candidate);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Only the closest tier: "--frame" suggests "--frames", not every two-letter neighbour.
  std::vector<std::string> out;
  for (const auto& entry : scored) {
    // The first entry holds the best score after sorting; duplicates are skipped, so each name is
    // suggested once.
    if (out.size() == limit || entry.first > scored.front().first) break;
    if (std::find(out.begin(), out.end(), entry.second) == out.end()) out.push_back(entry.second);
  }
  return out;
}

// An exact, case-sensitive name wins immediately. Otherwise the name is accepted only if exactly
// one parameter matches it ignoring case. Names that differ only in case, like no match at all,
// fall through to the error with suggestions.
bool findParameter(int& index, const std::vector<FrameDriver::Parameter>& parameters,
                   std::string_view name, std::string& error) {
  int caseless = -1;
  int caselessCount = 0;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) {
      index = static_cast<int>(i);
      return true;
    }
    if (lower(parameters[i].name) == lower(name)) {
      caseless = static_cast<int>(i);
      ++caselessCount;
    }
  }
  if (caselessCount == 1) {
    index = caseless;
    return true;
  }
  std::vector<std::string> names;
  names.reserve(parameters.size());
  for (const auto& p : parameters) names.push_back(p.name);
  error = "no parameter named " + quoted(name) + suggestion(name, names) +
          " (--list-params lists them all)";
  return false;
}

// Turns one NAME=VALUE into (host name, value text) pairs appended to `out`, always using the
// parameter's exact name. The cases are tried in order: text, option, toggle, "#" colour, number.
// A failure appends nothing; a colour appends three pairs.
bool resolveSetting(std::vector<std::pair<std::string, std::string>>& out,
                    const std::vector<FrameDriver::Parameter>& parameters, std::string_view name,
                    std::string_view value, std::string& error) {
  int at = -1;
  if (!findParameter(at, parameters, name, error)) return false;
  const FrameDriver::Parameter& p = parameters[static_cast<std::size_t>(at)];

  if (ffIsTextType(p.type)) {
    out.emplace_back(p.name, std::string(value));
    return true;
  }
  if (p.type == FF_TYPE_OPTION) {
    // A label matching without regard to case is stored in its canonical spelling. Otherwise a
    // position works: "Style=2" picks the third label. Labels are tried first, so a label spelled
    // "2" wins over position 2.
    for (const std::string& label : p.options) {
      if (lower(label) == lower(value)) {
        out.emplace_back(p.name, label);
        return true;
      }
    }
    long number = 0;
    if (parseInt(number, value) && number < static_cast<long>(p.options.size())) {
      out.emplace_back(p.name, p.options[static_cast<std::size_t>(number)]);
      return true;
    }
    const std::string close = suggestion(value, p.options);
    error = quoted(p.name) + " has no label " + quoted(value) + (close.empty() ? "." : close) +
            " Its labels: " + labelList(p);
    return false;
  }
  if (p.type == FF_TYPE_BOOLEAN || p.type == FF_TYPE_EVENT) {
    const std::string v = lower(value);
    // Each toggle value is reduced to "1" or "0", whichever of the six spellings was used.
    if (v == "true" || v == "on" || v == "1") {
      out.emplace_back(p.name, "1");
      return true;
    }
    if (v == "false" || v == "off" || v == "0") {
      out.emplace_back(p.name, "0");
      return true;
    }
    error = quoted(p.name) + " is a toggle: use on/off, true/false or 1/0, got " + quoted(value);
    return false;
  }
  if (!value.empty() && value[0] == '#') {
    // Requiring next + 1 to be within the list ensures both channel entries exist before their
    // types are read.
    const std::size_t next = static_cast<std::size_t>(at) + 1;
    const bool colour = p.type == FF_TYPE_RED && next + 1 < parameters.size() &&
                        parameters[next].type == FF_TYPE_GREEN &&
                        parameters[next + 1].type == FF_TYPE_BLUE;
    if (!colour) {
      error = quoted(p.name) + " is not a colour; #rrggbb works on a colour's first channel (" +
              "--list-params shows the \"red\" ones)";
      return false;
    }
    int rgb[3];
    if (value.size() != 7 || !hexByte(rgb[0], value, 1) || !hexByte(rgb[1], value, 3) ||
        !hexByte(rgb[2], value, 5)) {
      error = "a colour is #rrggbb with six hex digits (e.g. #ff3300), got " + quoted(value);
      return false;
    }
    // The three channels are stored as fractions of 255 without a range check. For example,
    // "#ff3300" gives "1", "0.2" and "0".
    for (std::size_t c = 0; c < 3; ++c) {
      out.emplace_back(parameters[static_cast<std::size_t>(at) + c].name,
                       numberText(rgb[c] / 255.0));
    }
    return true;
  }
  double number = 0.0;
  if (!isNumberType(p.type) || !parseDouble(number, value)) {
    error = quoted(p.name) + " takes a number" +
            (p.type == FF_TYPE_RED ? std::string(" or #rrggbb") : std::string()) + ", got " +
            quoted(value);
    return false;
  }
  if (!checkRange(p, number, value, error)) return false;
  // The number is stored through numberText, so "0.80" is written as "0.8".
  out.emplace_back(p.name, numberText(number));
  return true;
}

// Returns the parameter's position in `index`. Each end is range-checked on its own, so a ramp may
// run downward. The ends are shown as floats converted to double, so 1.1 appears as "1.10000002".
bool resolveRamp(int& index, const std::vector<FrameDriver::Parameter>& parameters,
                 const RenderOptions::Ramp& ramp, std::string& error) {
  if (!findParameter(index, parameters, ramp.name, error)) return false;
  const FrameDriver::Parameter& p = parameters[static_cast<std::size_t>(index)];
  if (!isNumberType(p.type)) {
    error = "--ramp moves number parameters only; " + quoted(p.name) + " is not one";
    return false;
  }
  const auto from = static_cast<double>(ramp.from);
  const auto to = static_cast<double>(ramp.to);
  return checkRange(p, from, numberText(from), error) && checkRange(p, to, numberText(to), error);
}

}  // namespace fx::host
