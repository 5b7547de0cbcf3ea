// Which layers of ink_main a frame draws (the key of its program variant), the defines a variant is
// built with, and the conservative rectangle outside which the composite is only background.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effect/composite_bounds.h"
#include "effect/frame_uniforms.h"
#include "effect/ink_main_variants.h"
#include "text/glyph_mesh.h"

namespace plumora {
namespace {

// The composite uniforms of a plain look: rising ink with droplets, paper, filled letters.
MainUniforms plainLook() {
  MainUniforms u;
  u.dir = 0;
  u.drops = 0.35f;
  u.grain = 0.3f;
  u.outline = 0;
  u.style = 0;
  u.splash = 0.275f;
  u.reveal = 1.0f;
  u.l = 0.3f / 23.2f;
  u.thresh = 1.395f;
  u.aspect = 16.0f / 9.0f;
  u.maskH = 1080.0f;
  u.pxH = 1.0f / 1080.0f;
  u.linePx = 2.0f;
  u.mirrorAxis = 0.53f;
  return u;
}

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
      {"neon", [](MainUniforms& u) { u.style = 5, u.outline = 1, u.mirror = 1; },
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

// A glyph box of the mesh (two triangles' corners are enough for the bounds).
struct Glyphs {
  fx::GlyphVertex v[2] = {};
  Glyphs(float x0, float y0, float x1, float y1) {
    v[0].posUV[0] = x0;
    v[0].posUV[1] = y0;
    v[1].posUV[0] = x1;
    v[1].posUV[1] = y1;
  }
};

CompositeBoundsInput boundsInput(const Glyphs& g) {
  CompositeBoundsInput in;
  in.glyphs = g.v;
  in.glyphCount = 2;
  in.maskW = 1920;
  in.maskH = 1080;
  in.frameW = 1920;
  in.frameH = 1080;
  in.turbGain = 0.62f;
  return in;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

TEST(CompositeBounds, CoverTheGlyphsAndGrowOnlyWhereTheInkCanGo) {
  const Glyphs title(800, 500, 1100, 600);  // mask px = frame px here
  MainUniforms u = plainLook();
  u.dir = 3;  // no ink: the glyphs and a few pixels
  const PixelRect letters = compositeBounds(u, boundsInput(title));
  EXPECT_TRUE(contains(letters, PixelRect{800, 500, 300, 100}));
  EXPECT_LE(letters.width, 300 + 16);
  EXPECT_LE(letters.height, 100 + 16);
  EXPECT_EQ(letters.x % 2, 0);
  EXPECT_EQ(letters.y % 2, 0);

  u.dir = 0;
  u.splash = 0.05f;
  const PixelRect rising = compositeBounds(u, boundsInput(title));
  EXPECT_TRUE(contains(rising, letters));
  EXPECT_EQ(rising.y, letters.y) << "rising ink never shows below the letters";
  EXPECT_GT(rising.y + rising.height, letters.y + letters.height + 100);
  EXPECT_LT(rising.x, letters.x) << "the lean carries ink sideways";

  u.dir = 1;
  const PixelRect falling = compositeBounds(u, boundsInput(title));
  EXPECT_EQ(falling.y + falling.height, letters.y + letters.height);
  EXPECT_LT(falling.y, letters.y - 100);

  // Reveal 0 draws no ink whatever the direction.
  u.dir = 2;
  u.reveal = 0.0f;
  EXPECT_EQ(compositeBounds(u, boundsInput(title)), letters);
}

TEST(CompositeBounds, CopiesAddTheirMappedBoxesAndTheFrameClipsThem) {
  const Glyphs title(800, 500, 1100, 600);
  MainUniforms u = plainLook();
  u.dir = 3;
  const PixelRect letters = compositeBounds(u, boundsInput(title));

  u.mirror = 1;  // mirrored about x = 0.5 and y = 0.53: letters at y 544..644 on screen
  const PixelRect mirrored = compositeBounds(u, boundsInput(title));
  EXPECT_TRUE(contains(mirrored, letters));
  EXPECT_GE(mirrored.y + mirrored.height, 644);
  EXPECT_LE(mirrored.x, 1920 - 1100);

  u.mirror = 0;
  u.ghost = 0.3f;  // 0.36 frame heights higher: y 889..989
  const PixelRect ghost = compositeBounds(u, boundsInput(title));
  EXPECT_GE(ghost.y + ghost.height, 989);

  u.ghost = 0.0f;
  u.contourOn = 1;
  u.contours = 0.6f;
  u.contourAxis = 0.57f;  // the copy 1/0.6 larger, upside down, hung from the top edge
  const PixelRect contour = compositeBounds(u, boundsInput(title));
  EXPECT_EQ(contour.y + contour.height, 1080) << "clipped at the top edge";
  EXPECT_GE(contour.width, static_cast<int>(300 / 0.6f));

  // No glyphs, nothing to draw over the background.
  CompositeBoundsInput none = boundsInput(title);
  none.glyphCount = 0;
  EXPECT_TRUE(compositeBounds(u, none).empty());
}

TEST(CompositeBounds, TurbulenceBoundHoldsForEveryDetailGain) {
  // One octave of gradient noise stays within 1.4; the texture divides by 0.229 - 0.1375 gain.
  for (float gain : {0.24f, 0.3f, 0.62f, 0.7f}) {
    EXPECT_GE(turbulenceBound(gain), 1.4f / (0.229f - 0.1375f * gain)) << gain;
  }
}

}  // namespace
}  // namespace plumora
