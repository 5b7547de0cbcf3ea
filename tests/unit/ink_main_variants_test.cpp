// Which layers of ink_main a frame draws (the key of its program variant) and the defines a
// variant is built with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    EXPECT_EQ(compositeLayers(u), c.composite) << c.what;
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
                           "OUTLINE", "FILL", "GLOSS", "NEON", "GLOW_PASS"}) {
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

}  // namespace
}  // namespace plumora
