// The renderer's command line and the resolution of names, labels and colours. Pure functions:
// a small hand-made parameter list stands in for the one the host reads from the module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render_options.h"
#include "platform/ffgl_types.h"

namespace {

using fx::host::FrameDriver;
using fx::host::OutputKind;
using fx::host::RenderOptions;

// One command line and the part its error must contain.
struct ParseCase {
  std::vector<std::string> args;
  std::string errorPart;  // "" when the command line is valid
};

// Valid lines must parse; invalid ones must fail with the given part in the message.
// "--size=64X36" checks the NAME=VALUE form and a capital X; "--frame" gets a suggestion of the
// closest option.
TEST(RenderArguments, TableOfValidAndInvalidCommandLines) {
  const ParseCase cases[] = {
      {{}, ""},
      {{"--size", "640x360", "--fps", "30", "--frames", "12", "-o", "a.mp4"}, ""},
      {{"--size=64X36", "--duration=1.5", "--bpm", "128"}, ""},
      {{"--set", "Ink Color=#ff3300", "--ramp", "Tracking=-0.1..0.4"}, ""},
      {{"--size", "0x5"},
       "--size takes WxH in px, each from 1 to 16384 (e.g. 1280x720), got \"0x5\""},
      {{"--size", "1920"}, "got \"1920\""},
      {{"--size", "20000x10"}, "got \"20000x10\""},
      {{"--size", "-4x4"}, "got \"-4x4\""},
      {{"--fps", "5"}, "--fps takes a rate from 10 to 1000 frames per second, got \"5\""},
      {{"--fps", "30fps"}, "got \"30fps\""},
      {{"--frames", "0"}, "--frames takes a whole number from 1 to 1000000, got \"0\""},
      {{"--frames", "2.5"}, "got \"2.5\""},
      {{"--duration", "-1"}, "--duration takes seconds above 0"},
      {{"--frames", "3", "--duration", "1"}, "give either --frames or --duration, not both"},
      {{"--bpm", "1"}, "--bpm takes a tempo above 1 and below 1000"},
      {{"--set", "Reveal"}, "--set takes NAME=VALUE"},
      {{"--set", "=1"}, "--set takes NAME=VALUE"},
      {{"--ramp", "Reveal=0-1"}, "--ramp takes NAME=A..B with two numbers"},
      {{"--ramp", "Reveal=0..x"}, "--ramp takes NAME=A..B"},
      {{"-o", "a.png", "--sheet", "b.png"}, "give either -o or --sheet, not both"},
      {{"--frame", "3"}, "unknown option \"--frame\"; did you mean \"--frames\"?"},
      {{"--size"}, "--size needs a value"},
      {{"--info=yes"}, "--info takes no value"},
      {{"HIGH", "RISK"}, "unexpected argument \"HIGH\""},
  };
  for (const ParseCase& c : cases) {
    RenderOptions options;
    std::string error;
    const bool ok = fx::host::parseRenderArguments(options, c.args, error);
    // The first argument labels a failing case.
    const std::string line = c.args.empty() ? "(none)" : c.args[0];
    if (c.errorPart.empty()) {
      EXPECT_TRUE(ok) << line << ": " << error;
    } else {
      EXPECT_FALSE(ok) << line;
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << line << ": " << error;
    }
  }
}

// --line1, --style, --font and --line2 become settings in command-line order alongside --set: Font
// appears twice rather than being merged, an empty --line2 is kept, and the '=' in "A=B" stays
// part of the text.
TEST(RenderArguments, ValuesAndShortcutsLandInOrder) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(fx::host::parseRenderArguments(
      options,
      {"--size", "64x36", "--line1", "A=B", "--style", "Gold", "--set", "Font=Anton", "--font",
       "Anton", "--line2", "", "--ramp", "Tracking=-0.1..0.4", "--bpm", "128", "--output", "x.mov"},
      error))
      << error;
  EXPECT_EQ(options.width, 64);
  EXPECT_EQ(options.height, 36);
  EXPECT_TRUE(options.sizeGiven);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Line 1", "A=B"}, {"Style", "Gold"}, {"Font", "Anton"}, {"Font", "Anton"}, {"Line 2", ""}};
  EXPECT_EQ(options.settings, expected);
  ASSERT_EQ(options.ramps.size(), 1u);
  EXPECT_EQ(options.ramps[0].name, "Tracking");
  EXPECT_FLOAT_EQ(options.ramps[0].from, -0.1f);
  EXPECT_FLOAT_EQ(options.ramps[0].to, 0.4f);
  EXPECT_FLOAT_EQ(options.bpm, 128.0f);
  EXPECT_EQ(options.output, "x.mov");
}

TEST(RenderArguments, OutputKindsFrameCountsAndPatterns) {
  struct Case {
    std::string path;
    bool ok;
    OutputKind kind;
  };
  // Extensions match regardless of case; a frame pattern is allowed only with .png and with
  // exactly one integer conversion, and .gif or no extension is refused.
  const Case kinds[] = {
      {"frame.png", true, OutputKind::Png},          {"out/F.PNG", true, OutputKind::Png},
      {"f_%04d.png", true, OutputKind::PngSequence}, {"clip.mp4", true, OutputKind::Mp4},
      {"clip.MOV", true, OutputKind::Mov},           {"clip.gif", false, OutputKind::Png},
      {"noextension", false, OutputKind::Png},       {"f_%04d.mp4", false, OutputKind::Png},
      {"f_%s.png", false, OutputKind::Png},          {"f_%d_%d.png", false, OutputKind::Png},
  };
  for (const Case& c : kinds) {
    OutputKind kind = OutputKind::Png;
    std::string error;
    EXPECT_EQ(fx::host::outputKindOf(kind, c.path, error), c.ok) << c.path << ": " << error;
    if (c.ok) {
      EXPECT_EQ(kind, c.kind) << c.path;
    }
  }

  // Patterns follow printf-style integer conversions: %04d pads 42 with zeros to 0042, %5d pads
  // with spaces to five places, and %% gives a literal percent sign.
  const std::pair<std::string, std::string> patterns[] = {{"f_%04d.png", "f_0042.png"},
                                                          {"f_%d.png", "f_42.png"},
                                                          {"f_%5d.png", "f_   42.png"},
                                                          {"100%%_%03d.png", "100%_042.png"}};
  for (const auto& [pattern, expected] : patterns) {
    std::string out, error;
    ASSERT_TRUE(fx::host::expandFramePattern(out, pattern, 42, error)) << pattern << error;
    EXPECT_EQ(out, expected);
  }

  RenderOptions options;
  // Defaults: one frame for a still, 240 for a clip; with a duration the count is fps times
  // seconds, 30 * 0.5 = 15, while 30 * 0.001 = 0.03 still draws 1; an explicit frame count wins
  // over the duration.
  EXPECT_EQ(fx::host::framesToDraw(options, OutputKind::Png), 1);
  EXPECT_EQ(fx::host::framesToDraw(options, OutputKind::Mp4), 240);  // 4 s at 60 fps
  options.fps = 30.0;
  options.duration = 0.5;
  EXPECT_EQ(fx::host::framesToDraw(options, OutputKind::Png), 15);
  options.duration = 0.001;
  EXPECT_EQ(fx::host::framesToDraw(options, OutputKind::Mov), 1);
  options.frames = 7;
  EXPECT_EQ(fx::host::framesToDraw(options, OutputKind::Mov), 7);
}

// A parameter list shaped like the plug-in's: text, options, numbers and one colour.
std::vector<FrameDriver::Parameter> hostParameters() {
  // Builds one parameter as the host would read it, with its range and, for option parameters, its
  // labels.
  auto make = [](std::uint32_t index, const char* name, std::uint32_t type, float min, float max,
                 std::vector<std::string> options = {}) {
    FrameDriver::Parameter p;
    p.index = index;
    p.name = name;
    p.type = type;
    p.min = min;
    p.max = max;
    p.options = std::move(options);
    return p;
  };
  // A colour is three parameters: a RED one carrying the name, then "_green" and "_blue"
  // companions; "Line Color" has only its RED part.
  return {
      make(0, "Line 1", FF_TYPE_TEXT, 0, 1),
      make(1, "Style", FF_TYPE_OPTION, 0, 1, {"Mono Splash", "Red Outline", "Acid Duo"}),
      make(2, "Splash Height", FF_TYPE_STANDARD, 0, 1),
      make(3, "Tracking", FF_TYPE_STANDARD, -0.1f, 0.4f),
      make(4, "Ink Color", FF_TYPE_RED, 0, 1),
      make(5, "Ink Color_green", FF_TYPE_GREEN, 0, 1),
      make(6, "Ink Color_blue", FF_TYPE_BLUE, 0, 1),
      make(7, "Line Color", FF_TYPE_RED, 0, 1),
      make(8, "Mirror", FF_TYPE_BOOLEAN, 0, 1),
  };
}

TEST(RenderSettings, ResolveNamesLabelsColoursAndNumbers) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string name, value;
    Pairs expected;  // empty: an error that contains errorPart
    std::string errorPart;
  };
  // Names and labels match regardless of case; text keeps its spaces and '='; an option takes a
  // label or its index, and "3" is out of range for three labels. #FF3300 splits into FF/255 = 1,
  // 33/255 = 51/255 = 0.2 and 00 = 0. Numbers must lie within the parameter's min and max, and a
  // toggle takes words such as "on".
  const Case cases[] = {
      {"Line 1", "  spaced = text ", {{"Line 1", "  spaced = text "}}, ""},
      {"style", "acid duo", {{"Style", "Acid Duo"}}, ""},
      {"Style", "1", {{"Style", "Red Outline"}}, ""},
      {"Ink Color",
       "#FF3300",
       {{"Ink Color", "1"}, {"Ink Color_green", "0.2"}, {"Ink Color_blue", "0"}},
       ""},
      {"Tracking", "-0.1", {{"Tracking", "-0.1"}}, ""},
      {"Ink Color_green", "0.5", {{"Ink Color_green", "0.5"}}, ""},
      {"Mirror", "on", {{"Mirror", "1"}}, ""},
      {"Style",
       "Acd Duo",
       {},
       "\"Style\" has no label \"Acd Duo\"; did you mean \"Acid Duo\"? Its labels: \"Mono "
       "Splash\", "
       "\"Red Outline\", \"Acid Duo\""},
      {"Style", "3", {}, "has no label \"3\"."},
      {"Ink Colour",
       "#ff3300",
       {},
       "no parameter named \"Ink Colour\"; did you mean \"Ink Color\"?"},
      {"Splash", "1", {}, "did you mean \"Splash Height\"?"},
      {"Nothing Like It", "1", {}, "no parameter named \"Nothing Like It\" (--list-params"},
      {"Ink Color", "#ff33", {}, "a colour is #rrggbb with six hex digits"},
      {"Ink Color", "#gg0000", {}, "six hex digits"},
      {"Ink Color_green", "#ff0000", {}, "\"Ink Color_green\" is not a colour"},
      {"Line Color", "#ff0000", {}, "is not a colour"},  // no green/blue companions follow
      {"Splash Height", "1.5", {}, "\"Splash Height\" takes a number from 0 to 1, got \"1.5\""},
      {"Splash Height", "high", {}, "\"Splash Height\" takes a number, got \"high\""},
      {"Mirror", "maybe", {}, "is a toggle"},
  };
  const auto parameters = hostParameters();
  for (const Case& c : cases) {
    Pairs out;
    std::string error;
    // On success out holds the resolved name and value pairs; on failure error holds the message.
    const bool ok = fx::host::resolveSetting(out, parameters, c.name, c.value, error);
    if (c.errorPart.empty()) {
      EXPECT_TRUE(ok) << c.name << "=" << c.value << ": " << error;
      EXPECT_EQ(out, c.expected) << c.name << "=" << c.value;
    } else {
      EXPECT_FALSE(ok) << c.name << "=" << c.value;
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST(RenderSettings, RampsTakeNumbersInRange) {
  const auto parameters = hostParameters();
  int index = -1;
  std::string error;
  // Ramp names match regardless of case and give the parameter's index; option parameters are
  // refused, and both ends must lie within the range, so 2 fails for a 0 to 1 parameter.
  EXPECT_TRUE(fx::host::resolveRamp(index, parameters, {"tracking", -0.1f, 0.4f}, error)) << error;
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(fx::host::resolveRamp(index, parameters, {"Style", 0, 2}, error));
  EXPECT_NE(error.find("number parameters only"), std::string::npos) << error;
  EXPECT_FALSE(fx::host::resolveRamp(index, parameters, {"Splash Height", 0, 2}, error));
  EXPECT_NE(error.find("from 0 to 1"), std::string::npos) << error;
}

TEST(RenderSettings, CloseMatchesRankByDistanceAndSkipFarNames) {
  const std::vector<std::string> names = {"Line 1",     "Line 2",    "Line Gap",
                                          "Line Color", "Ink Color", "Reveal"};
  // Distance ignores case, so "Reveal" and "reveal" are 0 apart; an empty name is as far as the
  // other name is long.
  EXPECT_EQ(fx::host::editDistance("Reveal", "reveal"), 0u);
  EXPECT_EQ(fx::host::editDistance("Line 3", "Line 1"), 1u);
  EXPECT_EQ(fx::host::editDistance("", "abc"), 3u);
  EXPECT_EQ(fx::host::closeMatches("Line 3", names),
            (std::vector<std::string>{"Line 1", "Line 2"}));
  EXPECT_EQ(fx::host::closeMatches("line", names).size(), 4u);  // contained in four names
  EXPECT_TRUE(fx::host::closeMatches("Turbulence", names).empty());
}

}  // namespace
