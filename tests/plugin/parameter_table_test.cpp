// The effect's 44 host parameters exactly as a host lists them through the module.
#include <bit>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

using plumora::test::ModuleTest;

// One expected parameter as a host lists it; every row carries a range and a group, and only
// option rows carry labels.
struct Row {
  const char* name;
  std::uint32_t type;
  float defaultValue;  // unused for text rows
  // Set only for FF_TYPE_TEXT rows; every other row leaves it nullptr.
  const char* defaultText;
  float min, max;
  const char* group;
  std::vector<const char*> labels;  // option rows
};

// Short names that keep the table's columns narrow.
constexpr std::uint32_t kStd = FF_TYPE_STANDARD;
constexpr std::uint32_t kOpt = FF_TYPE_OPTION;

// A function-local static, built on first use and returned by reference; a row's position in the
// vector is the parameter index the module must report.
const std::vector<Row>& rows() {
  // Each colour is three consecutive rows, red, then "_green" and "_blue", with their own
  // defaults; Font's default 7 is the index of its eighth label, "Inter Bold".
  static const std::vector<Row> table = {
      {"Line 1", FF_TYPE_TEXT, 0, "HIGH RISK", 0, 1, "Text", {}},
      {"Line 2", FF_TYPE_TEXT, 0, "NO REWARD", 0, 1, "Text", {}},
      {"Font",
       kOpt,
       7,
       nullptr,
       0,
       1,
       "Text",
       {"Archivo Black", "Inter Black", "Anton", "League Gothic", "Kanit Black Italic",
        "Barlow Black Italic", "Montserrat Black Italic", "Inter Bold"}},
      {"Size", kStd, 0.13f, nullptr, 0.03f, 0.4f, "Text", {}},
      {"Tracking", kStd, 0, nullptr, -0.1f, 0.4f, "Text", {}},
      {"Letter Width", kStd, 0.8f, nullptr, 0.5f, 1.5f, "Text", {}},
      {"Line Gap", kStd, 0.03f, nullptr, -0.1f, 0.6f, "Text", {}},
      {"Position X", kStd, 0.5f, nullptr, 0, 1, "Text", {}},
      {"Position Y", kStd, 0.26f, nullptr, 0, 1, "Text", {}},
      {"Style",
       kOpt,
       0,
       nullptr,
       0,
       1,
       "Ink",
       {"Mono Splash", "Red Outline", "Acid Duo", "Blood", "Gold", "Neon Outline", "Paper Ink",
        "Custom"}},
      {"Splash Height", kStd, 0.5f, nullptr, 0, 1, "Ink", {}},
      {"Streams", kStd, 0.7f, nullptr, 0, 1, "Ink", {}},
      {"Wobble", kStd, 0.9f, nullptr, 0, 1, "Ink", {}},
      {"Sharpness", kStd, 0.8f, nullptr, 0, 1, "Ink", {}},
      {"Droplets", kStd, 0.35f, nullptr, 0, 1, "Ink", {}},
      {"Flow Speed", kStd, 0.6f, nullptr, 0, 2, "Ink", {}},
      {"Direction", kOpt, 0, nullptr, 0, 1, "Ink", {"Up", "Down", "Up + Down", "No Ink"}},
      {"Reveal", kStd, 1, nullptr, 0, 1, "Ink", {}},
      {"Beat Pulse", kStd, 0.3f, nullptr, 0, 1, "Ink", {}},
      {"Seed", kStd, 0, nullptr, 0, 100, "Ink", {}},
      {"Mirror Copy", kOpt, 0, nullptr, 0, 1, "Look", {"Style Default", "On", "Off"}},
      {"Mirror Position", kStd, 0.53f, nullptr, 0, 1, "Look", {}},
      {"Outline Only", kOpt, 0, nullptr, 0, 1, "Look", {"Style Default", "On", "Off"}},
      {"Contour Lines", kStd, 0.6f, nullptr, 0, 1, "Look", {}},
      {"Grain", kStd, 0.5f, nullptr, 0, 1, "Look", {}},
      {"Gloss", kStd, 0.5f, nullptr, 0, 1, "Look", {}},
      {"Ghost Text", kStd, 0.5f, nullptr, 0, 1, "Look", {}},
      {"Line Width", kStd, 0.25f, nullptr, 0, 1, "Look", {}},
      {"Background",
       kOpt,
       0,
       nullptr,
       0,
       1,
       "Look",
       {"Style Color", "Transparent", "Custom Color"}},
      {"Background Color", FF_TYPE_RED, 0.04f, nullptr, 0, 1, "Look", {}},
      {"Background Color_green", FF_TYPE_GREEN, 0.04f, nullptr, 0, 1, "Look", {}},
      {"Background Color_blue", FF_TYPE_BLUE, 0.04f, nullptr, 0, 1, "Look", {}},
      {"Text Color", FF_TYPE_RED, 0.85f, nullptr, 0, 1, "Look", {}},
      {"Text Color_green", FF_TYPE_GREEN, 0.85f, nullptr, 0, 1, "Look", {}},
      {"Text Color_blue", FF_TYPE_BLUE, 0.85f, nullptr, 0, 1, "Look", {}},
      {"Text Color 2", FF_TYPE_RED, 0.83f, nullptr, 0, 1, "Look", {}},
      {"Text Color 2_green", FF_TYPE_GREEN, 0.97f, nullptr, 0, 1, "Look", {}},
      {"Text Color 2_blue", FF_TYPE_BLUE, 0.05f, nullptr, 0, 1, "Look", {}},
      {"Ink Color", FF_TYPE_RED, 0.85f, nullptr, 0, 1, "Look", {}},
      {"Ink Color_green", FF_TYPE_GREEN, 0.85f, nullptr, 0, 1, "Look", {}},
      {"Ink Color_blue", FF_TYPE_BLUE, 0.85f, nullptr, 0, 1, "Look", {}},
      {"Line Color", FF_TYPE_RED, 1, nullptr, 0, 1, "Look", {}},
      {"Line Color_green", FF_TYPE_GREEN, 1, nullptr, 0, 1, "Look", {}},
      {"Line Color_blue", FF_TYPE_BLUE, 1, nullptr, 0, 1, "Look", {}},
  };
  return table;
}

TEST_F(ModuleTest, ParameterTableAsAHostSeesIt) {
  // The counts must agree before the loop, or rows()[i] and module index i would stop lining up.
  ASSERT_EQ(module.parameterCount(), rows().size());
  for (std::uint32_t i = 0; i < rows().size(); ++i) {
    const Row& row = rows()[i];
    // Each failure names the index and the expected name, e.g. "index 19 Seed".
    SCOPED_TRACE(std::string("index ") + std::to_string(i) + " " + row.name);
    ASSERT_NE(module.parameterName(i), nullptr);
    EXPECT_STREQ(module.parameterName(i), row.name);
    EXPECT_EQ(module.parameterType(i), row.type);
    if (row.type == FF_TYPE_TEXT) {
      EXPECT_STREQ(module.parameterDefaultText(i), row.defaultText);
    } else {
      // Reported as registered, in the parameter's own units (not rescaled to 0..1).
      EXPECT_EQ(module.parameterDefaultRaw(i), std::bit_cast<std::uint32_t>(row.defaultValue));
    }
    // Both start at -9, outside every expected range, so a call that returns true without writing
    // the bounds still fails the comparisons.
    float min = -9, max = -9;
    ASSERT_TRUE(module.parameterRange(i, min, max));
    EXPECT_FLOAT_EQ(min, row.min);
    EXPECT_FLOAT_EQ(max, row.max);
    std::string group;
    ASSERT_TRUE(module.parameterGroup(i, group));
    EXPECT_EQ(group, row.group);
    // Every parameter reports usage 0 and visibility 1, whatever its type or group.
    EXPECT_EQ(module.parameterUsage(i), 0u);
    EXPECT_EQ(module.parameterVisibility(i), 1u);
    if (row.type == kOpt) {
      // An option row has one element per label, and element e's value is e itself, so Direction's
      // "No Ink" is element 3 with value 3.0f.
      ASSERT_EQ(module.elementCount(i), row.labels.size());
      for (std::uint32_t e = 0; e < row.labels.size(); ++e) {
        EXPECT_STREQ(module.elementName(i, e), row.labels[e]);
        // Comparing raw bits checks the exact float, with no tolerance.
        EXPECT_EQ(module.elementValueRaw(i, e), std::bit_cast<std::uint32_t>(float(e)));
      }
    } else {
      // Number, text and colour rows carry one unnamed element of value 0.
      ASSERT_EQ(module.elementCount(i), 1u);
      // The single element of a non-option row has an empty name and raw value 0.
      EXPECT_STREQ(module.elementName(i, 0), "");
      EXPECT_EQ(module.elementValueRaw(i, 0), 0u);
    }
  }
}

}  // namespace
