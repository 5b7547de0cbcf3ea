// resolveLook over the preset table and the look parameters.
#include <gtest/gtest.h>

#include <vector>

#include "effect/look/resolved_look.h"
#include "effect/plumora.h"

namespace {

using plumora::Plumora;
using plumora::ResolvedLook;
using plumora::Rgb;

// The look-relevant parameters at their registered defaults (other indices stay 0).
std::vector<float> defaultValues() {
  // Every host index starts at 0, so the style, background, mirror and outline choices read as
  // option 0. Only the grain, gloss, ghost text and the five colours get nonzero values.
  std::vector<float> v(Plumora::kHostParamCount, 0.0f);
  v[Plumora::kGrain] = 0.5f;
  v[Plumora::kGloss] = 0.5f;
  v[Plumora::kGhostText] = 0.5f;
  // Writes a colour as three consecutive host values: red at the given index, then green and blue
  // in the two after it.
  const auto setColor = [&v](int red, Rgb c) {
    v[red] = c.r;
    v[red + 1] = c.g;
    v[red + 2] = c.b;
  };
  setColor(Plumora::kBackgroundColor, {0.04f, 0.04f, 0.04f});
  setColor(Plumora::kTextColor, {0.85f, 0.85f, 0.85f});
  setColor(Plumora::kTextColor2, {0.83f, 0.97f, 0.05f});
  setColor(Plumora::kInkColor, {0.85f, 0.85f, 0.85f});
  setColor(Plumora::kLineColor, {1.0f, 1.0f, 1.0f});
  return v;
}

// Resolves the look from bare values by host index, as a host that set them would see it.
ResolvedLook resolveLookOf(const std::vector<float>& values) {
  // Goes through paramsOf, so each test checks the same index-to-parameter mapping that a host's
  // values pass through.
  return plumora::resolveLook(plumora::paramsOf(values));
}

void expectColor(const Rgb& actual, const Rgb& expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
  EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
  EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
}

// Style 0 with every switch at option 0. The grain 0.3888889 is the row's grain over 0.45, times
// the Grain value 0.5, which means a row grain of 0.35. Gloss and ghost are 0 because the row's
// values are 0. The bg is the row's 0.035 grey, not the 0.04 background parameter.
TEST(ResolveLook, DefaultsGiveMonoSplash) {
  const ResolvedLook look = resolveLookOf(defaultValues());
  EXPECT_EQ(look.style, 0);
  EXPECT_FALSE(look.mirror);
  EXPECT_FALSE(look.outline);
  EXPECT_FALSE(look.contourOn);
  EXPECT_FALSE(look.transparent);
  EXPECT_FLOAT_EQ(look.gloss, 0.0f);
  EXPECT_FLOAT_EQ(look.ghost, 0.0f);
  EXPECT_NEAR(look.grain, 0.3888889f, 1e-6);
  expectColor(look.bg, {0.035f, 0.035f, 0.035f}, "bg");
}

// Every preset row with "Style Default" switches takes all its colours and switches from the row.
TEST(ResolveLook, EveryPresetRowResolvesToItsOwnValues) {
  // Stops one short of kStylePresetCount. The clamping test shows the highest row is 7, the index
  // style 7 selects as custom, so that row is left to the custom-style test.
  for (int style = 0; style < plumora::kStylePresetCount - 1; ++style) {
    std::vector<float> v = defaultValues();
    v[Plumora::kStyle] = static_cast<float>(style);
    const ResolvedLook look = resolveLookOf(v);
    const plumora::StylePreset& p = plumora::kStylePresets[style];
    SCOPED_TRACE(p.name);
    EXPECT_EQ(look.presetIndex, style);
    EXPECT_FALSE(look.custom);
    expectColor(look.bg, p.bg, "bg");
    expectColor(look.text1, p.text1, "text1");
    expectColor(look.text2, p.text2, "text2");
    expectColor(look.ink1, p.ink1, "ink1");
    expectColor(look.ink2, p.ink2, "ink2");
    expectColor(look.line1, p.line1, "line1");
    expectColor(look.line2, p.line2, "line2");
    expectColor(look.mirText, p.mirText, "mirText");
    EXPECT_EQ(look.mirror, p.mirror != 0);
    EXPECT_EQ(look.outline, p.outline != 0);
    EXPECT_EQ(look.contourOn, p.contour != 0);
    // With Gloss at 0.5, 2 * g * 0.5 reduces to the row's own gloss. Grain 0.5 gives the row's
    // grain divided by 0.45 and halved.
    EXPECT_FLOAT_EQ(look.gloss, 2.0f * p.gloss * 0.5f);
    EXPECT_FLOAT_EQ(look.grain, p.grain / 0.45f * 0.5f);
    EXPECT_FLOAT_EQ(look.ghost, 0.0f);  // ghost is 0 in every row: "Ghost Text" changes nothing
  }
}

TEST(ResolveLook, SwitchOverrides) {
  struct Case {
    float style, mirrorCopy, outlineOnly;
    bool mirror, outline;
  };
  // Switch values round to the nearest option: 0 is Style Default, 1 is On, 2 is Off. Style 1 is a
  // row with both mirror and outline on.
  const Case cases[] = {
      {1, 0, 0, true, true},       // Red Outline: both from the preset
      {1, 2, 0, false, true},      // "Off" turns only the mirror off
      {1, 0, 2, true, false},      //
      {0, 1, 1, true, true},       // "On" on a preset without them
      {0, 1.6f, 0, false, false},  // 1.6 is option 2 ("Off")
      {0, 0.4f, 0, false, false},  // 0.4 is option 0 ("Style Default")
  };
  for (const Case& c : cases) {
    std::vector<float> v = defaultValues();
    v[Plumora::kStyle] = c.style;
    v[Plumora::kMirrorCopy] = c.mirrorCopy;
    v[Plumora::kOutlineOnly] = c.outlineOnly;
    const ResolvedLook look = resolveLookOf(v);
    EXPECT_EQ(look.mirror, c.mirror) << c.style << " " << c.mirrorCopy;
    EXPECT_EQ(look.outline, c.outline) << c.style << " " << c.outlineOnly;
  }
}

// Background option 2 swaps in the background colour parameter (0.04). The text, ink and line
// colours stay those of row 3, and the result stays opaque.
TEST(ResolveLook, CustomBackgroundChangesOnlyTheBackground) {
  std::vector<float> v = defaultValues();
  v[Plumora::kStyle] = 3;  // Blood
  v[Plumora::kBackground] = 2;
  const ResolvedLook look = resolveLookOf(v);
  expectColor(look.bg, {0.04f, 0.04f, 0.04f}, "bg");
  expectColor(look.text1, plumora::kStylePresets[3].text1, "text1");
  expectColor(look.ink2, plumora::kStylePresets[3].ink2, "ink2");
  expectColor(look.line1, plumora::kStylePresets[3].line1, "line1");
  EXPECT_FALSE(look.transparent);
}

// Style 7 takes its colours from the parameters. ink2 repeats the ink colour and mirText the text
// colour, while line2 comes out a 0.1 grey though no entry for it is set here. Gloss 0.6 and grain
// 0.3333333 both come from values of 0.5.
TEST(ResolveLook, CustomStyleTakesEveryColourFromTheParameters) {
  std::vector<float> v = defaultValues();
  v[Plumora::kStyle] = 7;
  const ResolvedLook look = resolveLookOf(v);
  EXPECT_TRUE(look.custom);
  expectColor(look.bg, {0.04f, 0.04f, 0.04f}, "bg even with Style Color");
  expectColor(look.text1, {0.85f, 0.85f, 0.85f}, "text1");
  expectColor(look.text2, {0.83f, 0.97f, 0.05f}, "text2");
  expectColor(look.ink1, {0.85f, 0.85f, 0.85f}, "ink1");
  expectColor(look.ink2, {0.85f, 0.85f, 0.85f}, "ink2");
  expectColor(look.line1, {1.0f, 1.0f, 1.0f}, "line1");
  expectColor(look.line2, {0.1f, 0.1f, 0.1f}, "line2");
  expectColor(look.mirText, {0.85f, 0.85f, 0.85f}, "mirText");
  EXPECT_NEAR(look.gloss, 0.6f, 1e-6);
  EXPECT_NEAR(look.grain, 0.3333333f, 1e-6);
}

// Background option 1 sets transparent but still resolves bg: from the row under a preset (0.035),
// and from the parameter under style 7 (0.04).
TEST(ResolveLook, TransparentStillResolvesABackgroundColour) {
  std::vector<float> v = defaultValues();
  v[Plumora::kBackground] = 1;
  ResolvedLook look = resolveLookOf(v);
  EXPECT_TRUE(look.transparent);
  expectColor(look.bg, {0.035f, 0.035f, 0.035f}, "preset bg");
  v[Plumora::kStyle] = 7;
  look = resolveLookOf(v);
  EXPECT_TRUE(look.transparent);
  expectColor(look.bg, {0.04f, 0.04f, 0.04f}, "parameter bg");
}

// 6.5 rounds to 7. style keeps the rounded option number even past the table (11), while
// presetIndex is clamped into 0..7. custom is false for 11, so only option 7 itself is custom, and
// -3 clamps to row 0.
TEST(ResolveLook, StyleNumberIsKeptButThePresetRowIsClamped) {
  std::vector<float> v = defaultValues();
  v[Plumora::kStyle] = 6.5f;  // option 7
  EXPECT_EQ(resolveLookOf(v).style, 7);
  v[Plumora::kStyle] = 11.0f;
  const ResolvedLook look = resolveLookOf(v);
  EXPECT_EQ(look.style, 11);
  EXPECT_EQ(look.presetIndex, 7);
  EXPECT_FALSE(look.custom);
  v[Plumora::kStyle] = -3.0f;
  EXPECT_EQ(resolveLookOf(v).presetIndex, 0);
}

}  // namespace
