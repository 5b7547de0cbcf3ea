// Which layers of ink_main a frame draws (the key of its program variant) and the defines a
// variant is built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "effect/bounds/composite_bounds.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/programs/ink_main_variants.h"
#include "unit/support/plain_look.h"

namespace plumora {
namespace {

using test::plainLook;

TEST(InkMainVariants, TheKeyHoldsExactlyTheLayersTheUniformsSwitchOn) {
  using namespace layer;
  struct Case {
    const char* what;
    void (*change)(MainUniforms&);
    std::uint32_t composite;
    std::uint32_t glow;
    std::uint32_t background;
  };
  const Case cases[] = {
      {"plain", [](MainUniforms&) {}, kRise | kDrops | kPaper | kFill, kRise | kDrops | kGlowPass,
       kPaper},
      {"falling", [](MainUniforms& u) { u.dir = 1; }, kFall | kDrops | kPaper | kFill,
       kFall | kDrops | kGlowPass, kPaper},
      {"both ways", [](MainUniforms& u) { u.dir = 2; }, kRise | kFall | kDrops | kPaper | kFill,
       kRise | kFall | kDrops | kGlowPass, kPaper},
      {"no ink: no droplets either", [](MainUniforms& u) { u.dir = 3; }, kPaper | kFill, kGlowPass,
       kPaper},
      {"droplets too sparse to pass the gate", [](MainUniforms& u) { u.drops = 0.02f; },
       kRise | kPaper | kFill, kRise | kGlowPass, kPaper},
      {"droplets just above it", [](MainUniforms& u) { u.drops = 0.021f; },
       kRise | kDrops | kPaper | kFill, kRise | kDrops | kGlowPass, kPaper},
      {"transparent: no paper", [](MainUniforms& u) { u.transparent = 1; }, kRise | kDrops | kFill,
       kRise | kDrops | kGlowPass, 0u},
      {"no grain: no paper", [](MainUniforms& u) { u.grain = 0.0f; }, kRise | kDrops | kFill,
       kRise | kDrops | kGlowPass, 0u},
      {"contour lines", [](MainUniforms& u) { u.contourOn = 1, u.contours = 0.6f; },
       kRise | kDrops | kPaper | kFill | kContour, kRise | kDrops | kGlowPass, kPaper},
      {"contour lines at strength 0", [](MainUniforms& u) { u.contourOn = 1, u.contours = 0.0f; },
       kRise | kDrops | kPaper | kFill, kRise | kDrops | kGlowPass, kPaper},
      {"ghost", [](MainUniforms& u) { u.ghost = 0.2f; }, kRise | kDrops | kPaper | kFill | kGhost,
       kRise | kDrops | kGlowPass, kPaper},
      {"mirror", [](MainUniforms& u) { u.mirror = 1; }, kRise | kDrops | kPaper | kFill | kMirror,
       kRise | kDrops | kGlowPass, kPaper},
      {"gloss", [](MainUniforms& u) { u.gloss = 0.4f; }, kRise | kDrops | kPaper | kFill | kGloss,
       kRise | kDrops | kGlowPass, kPaper},
      {"outline: no fill, no gloss", [](MainUniforms& u) { u.outline = 1, u.gloss = 0.4f; },
       kRise | kDrops | kPaper | kOutline, kRise | kDrops | kGlowPass, kPaper},
      {"neon", [](MainUniforms& u) { u.neonGlow = 1, u.outline = 1, u.mirror = 1; },
       kRise | kDrops | kPaper | kOutline | kMirror | kNeon, kRise | kDrops | kGlowPass, kPaper},
  };
  for (const Case& c : cases) {
    MainUniforms u = plainLook();
    c.change(u);
    // Every look draws the title.
    EXPECT_EQ(compositeLayers(u), c.composite | kTitle) << c.what;
    EXPECT_EQ(glowSourceLayers(u), c.glow) << c.what;
    EXPECT_EQ(backgroundLayers(u), c.background) << c.what;
    EXPECT_NE(compositeLayers(u), kAll) << c.what << ": no look needs the general program itself";
  }
}

TEST(InkMainVariants, DefinesTurnOffExactlyTheMissingSwitches) {
  char text[InkMainVariants::kDefinesCapacity];
  EXPECT_EQ(writeLayerDefines(layer::kAll, text, sizeof text), 0);
  EXPECT_STREQ(text, "");

  const int length =
      writeLayerDefines(layer::kAll & ~(layer::kMirror | layer::kGlowPass), text, sizeof text);
  EXPECT_STREQ(text, "#define PLUMORA_MIRROR 0\n#define PLUMORA_GLOW_PASS 0\n");
  EXPECT_EQ(length, static_cast<int>(std::strlen(text)));

  // Every switch off still fits the buffer the cache uses.
  const int all = writeLayerDefines(0u, text, sizeof text);
  EXPECT_EQ(all, static_cast<int>(std::strlen(text)));
  for (const char* name : {"RISE", "FALL", "DROPS", "PAPER", "CONTOUR", "GHOST", "MIRROR",
                           "OUTLINE", "FILL", "GLOSS", "NEON", "GLOW_PASS", "TITLE"}) {
    EXPECT_NE(std::string(text).find(std::string("#define PLUMORA_") + name + " 0\n"),
              std::string::npos)
        << name;
  }
  // A short buffer is cut at a whole line and stays terminated.
  char small[30];
  const int cut = writeLayerDefines(0u, small, sizeof small);
  EXPECT_EQ(std::string(small), "#define PLUMORA_RISE 0\n");
  EXPECT_EQ(cut, 23);
}

// A piece of the frame draws only the layers that can show in it: the title's own switches go
// with the title, the mirror's with the mirror, the strokes or fills with either, the field's
// ink with any layer that reads the field; the background pass and the whole look at the ends.
TEST(InkMainVariants, APieceDrawsTheLayersThatCanShowInIt) {
  using namespace layer;
  namespace rl = region_layer;
  MainUniforms u = plainLook();
  u.mirror = 1;
  u.gloss = 0.4f;
  u.contourOn = 1;
  u.contours = 0.6f;
  u.ghost = 0.2f;
  u.neonGlow = 1;
  const std::uint32_t ink = kRise | kDrops;
  const std::uint32_t full = compositeLayers(u);
  struct Case {
    const char* what;
    unsigned region;
    std::uint32_t layers;
  };
  const Case cases[] = {
      {"nothing", 0u, kPaper},
      {"everything", rl::kAll, full},
      {"title", 1u << rl::kTitle, ink | kPaper | kTitle | kFill | kGloss},
      {"mirror", 1u << rl::kMirror, ink | kPaper | kMirror | kFill},
      {"ghost", 1u << rl::kGhost, ink | kPaper | kGhost},
      {"contour lines", 1u << rl::kContour, ink | kPaper | kContour},
      {"glow", 1u << rl::kGlow, kPaper | kNeon},
      {"title and mirror", (1u << rl::kTitle) | (1u << rl::kMirror),
       ink | kPaper | kTitle | kFill | kGloss | kMirror},
      {"glow and contour lines", (1u << rl::kGlow) | (1u << rl::kContour),
       ink | kPaper | kContour | kNeon},
  };
  for (const Case& c : cases) EXPECT_EQ(pieceLayers(u, c.region), c.layers) << c.what;

  // The keys a look is readied with: each once, the background first and the whole look last.
  std::uint32_t keys[kMaxLookKeys];
  const int count = lookKeys(u, keys, kMaxLookKeys);
  ASSERT_GE(count, 2);
  EXPECT_EQ(keys[0], kPaper);
  EXPECT_EQ(keys[count - 1], full);
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < i; ++j) EXPECT_NE(keys[i], keys[j]);
  }
  for (const Case& c : cases) {
    if (std::popcount(c.region) > 2 && c.region != rl::kAll) continue;
    EXPECT_NE(std::find(keys, keys + count, c.layers), keys + count) << c.what;
  }
  // A look without copies draws two kinds of piece: the background and the title.
  EXPECT_EQ(lookKeys(plainLook(), keys, kMaxLookKeys), 2);
}

}  // namespace
}  // namespace plumora
