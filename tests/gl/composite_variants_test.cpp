// The composite drawn fast — by the variant of the frame's layers, or by a background-only variant
// around the region where ink can show and the full program under scissors on its columns — gives
// the very pixels of the general program drawn over the whole frame, in every style, for the
// copies (mirror, ghost, contour lines), both ink directions, strong ink, a title at the frame's
// edges or cut by them and column profiles of several moments. Also: the general program draws
// until a variant is ready, the paper is baked once per seed, and instantiation readies the first
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/bounds/composite_bounds.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/frame/ink_frame.h"
#include "effect/frame/ink_pipeline.h"
#include "effect/look/resolved_look.h"
#include "effect/plumora.h"
#include "effect/programs/ink_main_variants.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_api.h"
#include "gl/gl_state.h"
#include "gl/support/effect_frame_test.h"
#include "gl/support/gl_test.h"
#include "shell/framework/frame_context.h"

namespace plumora {
namespace {

constexpr int kW = 480;
constexpr int kH = 270;

// Pixels of a region's columns.
int regionArea(const CompositeRegion& r) {
  int area = 0;
  for (int i = 0; i < r.columns; ++i) {
    area += (r.x[i + 1] - r.x[i]) * std::max(r.y1[i] - r.y0[i], 0);
  }
  return area;
}

class CompositeVariantsTest : public test::EffectFrameTest {
 protected:
  CompositeVariantsTest() : EffectFrameTest(kW, kH) {}

  void frame() { drawFrame(true); }

  // The composite uniforms of the current parameters and placement (the clock does not matter
  // for the comparisons: both ways draw with the same values).
  MainUniforms currentUniforms(double time = 2.5) { return uniformsAt(time, 1.0f); }

  // Draws u over the fields and turbulence of the last frame, either with the general program
  // over the whole frame or the fast way, and reads the picture back.
  std::vector<std::uint8_t> draw(const MainUniforms& u, bool fast) {
    const CompositeRegion region = fast ? regionOf(u) : wholeFrameRegion(kW, kH);
    if (fast) lastRegion = region;
    std::vector<std::uint8_t> px = drawComposite(u, region, fast, [](fx::GlState&) {});
    EXPECT_EQ(res().lastComposite == &res().inkMain, !fast);
    return px;
  }

  // Counts the bytes in which the two ways differ; names the first differing pixel.
  int compare(const MainUniforms& u, const std::string& what) {
    const std::vector<std::uint8_t> general = draw(u, false);
    const std::vector<std::uint8_t> fast = draw(u, true);
    int differing = 0;
    for (std::size_t i = 0; i < general.size(); ++i) {
      if (general[i] != fast[i]) {
        if (differing == 0) {
          ADD_FAILURE() << what << ": first difference at pixel (" << (i / 4) % kW << ", "
                        << (i / 4) / kW << ") channel " << i % 4 << ": " << int(general[i])
                        << " vs " << int(fast[i]) << "; region within " << lastRegion.bounds.x
                        << "," << lastRegion.bounds.y << " " << lastRegion.bounds.width << "x"
                        << lastRegion.bounds.height;
        }
        ++differing;
      }
    }
    return differing;
  }

  CompositeRegion lastRegion;
};

TEST_F(CompositeVariantsTest, FastCompositeEqualsTheGeneralProgramInEveryLookAndCopy) {
  struct Change {
    const char* what;
    void (*apply)(MainUniforms&);
  };
  const Change asStyled = {"as the style draws it", [](MainUniforms&) {}};
  const Change changes[] = {
      {"falling", [](MainUniforms& u) { u.dir = 1; }},
      {"both ways", [](MainUniforms& u) { u.dir = 2; }},
      {"mirror", [](MainUniforms& u) { u.mirror = 1, u.mirrorAxis = 0.3f; }},
      {"ghost", [](MainUniforms& u) { u.ghost = 0.35f; }},
      {"contour lines", [](MainUniforms& u) { u.contourOn = 1, u.contours = 1.0f; }},
      {"outline, mirror, both ways",
       [](MainUniforms& u) { u.outline = 1, u.mirror = 1, u.dir = 2; }},
      {"gloss, transparent", [](MainUniforms& u) { u.gloss = 1.5f, u.transparent = 1; }},
      {"neon, falling, transparent",
       [](MainUniforms& u) { u.neonGlow = 1, u.outline = 1, u.dir = 1, u.transparent = 1; }},
      {"neon, mirror, wide lines",
       [](MainUniforms& u) { u.neonGlow = 1, u.outline = 1, u.mirror = 1, u.linePx = 6.0f; }},
      {"neon, no ink", [](MainUniforms& u) { u.neonGlow = 1, u.outline = 1, u.dir = 3; }},
      {"every copy and the glow",
       [](MainUniforms& u) {
         u.mirror = 1, u.mirrorAxis = 0.35f, u.ghost = 0.35f, u.contourOn = 1, u.contours = 1.0f;
         u.neonGlow = 1, u.dir = 2;
       }},
  };
  // Each case: where the title sits, the style, and what is changed on top of it.
  struct Case {
    const char* place;
    float positionX, positionY, splash;
    int style;
    const Change* change;
  };
  std::vector<Case> cases;
  for (int style = 0; style < kStylePresetCount; ++style) {
    cases.push_back({"centred", 0.5f, 0.5f, 0.5f, style, &asStyled});
  }
  for (const Change& change : changes) {
    cases.push_back({"centred, tall ink", 0.5f, 0.5f, 1.0f, 0, &change});
  }
  // At the edges, with tall ink, the copies and strokes that reach furthest.
  for (const Change* change :
       {&asStyled, &changes[2], &changes[4], &changes[5], &changes[8], &changes[9]}) {
    cases.push_back({"left and top edges", 0.0f, 1.0f, 1.0f, 1, change});
    cases.push_back({"right and bottom edges", 1.0f, 0.0f, 1.0f, 6, change});
  }
  set(Plumora::kSharpness, 1.0f);
  set(Plumora::kDroplets, 1.0f);
  int skipping = 0;
  for (const Case& c : cases) {
    set(Plumora::kPositionX, c.positionX);
    set(Plumora::kPositionY, c.positionY);
    set(Plumora::kSplashHeight, c.splash);
    set(Plumora::kStyle, static_cast<float>(c.style));
    frame();
    if (HasFatalFailure()) return;
    MainUniforms u = currentUniforms();
    c.change->apply(u);
    const std::string what =
        std::string(c.place) + ", style " + std::to_string(c.style) + ", " + c.change->what;
    EXPECT_EQ(compare(u, what), 0) << what;
    skipping += regionArea(lastRegion) < kW * kH ? 1 : 0;
  }
  // A big title cut by the frame's bottom (top) edge: the field repeats the edge row's ink beyond
  // the frame, where the mirror and ghost copies (below it, rising ink) and the contour copy
  // (above it, falling ink) look. One glyph, placed off centre, with short ink (it grows with the
  // big letters), so that the columns it mirrors to end below the frame's top.
  struct EdgeCase {
    const char* what;
    float positionY;
    void (*apply)(MainUniforms&);
  };
  const EdgeCase edgeCases[] = {
      {"cut by the bottom edge, mirror", 0.0f,
       [](MainUniforms& u) { u.mirror = 1, u.mirrorAxis = 0.22f; }},
      {"cut by the bottom edge, outline and mirror", 0.0f,
       [](MainUniforms& u) { u.outline = 1, u.mirror = 1, u.mirrorAxis = 0.22f; }},
      {"cut by the bottom edge, ghost", 0.0f, [](MainUniforms& u) { u.ghost = 0.35f; }},
      {"cut by the top edge, falling, contour lines", 1.0f,
       [](MainUniforms& u) { u.dir = 1, u.contourOn = 1, u.contours = 1.0f; }},
  };
  ASSERT_EQ(effect.setTextParameter(Plumora::kLine1, "\xC3"), 0u);  // drawn as the missing glyph
  ASSERT_EQ(effect.setTextParameter(Plumora::kLine2, ""), 0u);
  set(Plumora::kSize, 0.35f);
  set(Plumora::kPositionX, 0.62f);
  set(Plumora::kSplashHeight, 0.63f);
  set(Plumora::kReveal, 0.2f);
  set(Plumora::kStyle, 1.0f);
  for (const EdgeCase& c : edgeCases) {
    set(Plumora::kPositionY, c.positionY);
    frame();
    if (HasFatalFailure()) return;
    MainUniforms u = currentUniforms(6.47);
    c.apply(u);
    EXPECT_EQ(compare(u, c.what), 0) << c.what;
  }
  set(Plumora::kSize, 0.13f);
  set(Plumora::kReveal, 1.0f);
  ASSERT_EQ(effect.setTextParameter(Plumora::kLine1, "HIGH RISK"), 0u);
  ASSERT_EQ(effect.setTextParameter(Plumora::kLine2, "NO REWARD"), 0u);

  // The column profile moves with time, and with it the height each column's ink reaches: the
  // default look at other moments, the last after the clock's first wraps.
  set(Plumora::kPositionX, 0.5f);
  set(Plumora::kPositionY, 0.5f);
  set(Plumora::kSplashHeight, 0.5f);
  set(Plumora::kStyle, 0.0f);
  frame();
  if (HasFatalFailure()) return;
  for (const double time : {0.0, 7.25, 31.0, 200.5}) {
    const std::string what = "default look at " + std::to_string(time) + " s";
    EXPECT_EQ(compare(currentUniforms(time), what), 0) << what;
  }
  // Ink parameters drawn at random (a fixed sequence): the column profile's bound follows seed,
  // streams and the clock; splash, droplets, sharpness and the pulse set the reach.
  std::uint32_t state = 12345u;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 6; ++i) {
    set(Plumora::kSeed, std::floor(next() * 100.0f));
    set(Plumora::kStreams, next());
    set(Plumora::kWobble, next());
    set(Plumora::kSplashHeight, 0.2f + 0.8f * next());
    set(Plumora::kDroplets, next());
    set(Plumora::kSharpness, next());
    set(Plumora::kBeatPulse, next());
    set(Plumora::kDirection, std::floor(next() * 3.0f));
    set(Plumora::kPositionX, next());
    set(Plumora::kPositionY, next());
    frame();
    if (HasFatalFailure()) return;
    const double time = 1000.0 * static_cast<double>(next());
    const std::string what = "drawn parameters " + std::to_string(i);
    EXPECT_EQ(compare(currentUniforms(time), what), 0) << what;
  }
  // Titles drawn larger and smaller than the reference: the ink's height, the wobble of its lean
  // and the droplets scale with the letters, and the region with them; a growing Reveal.
  struct TitleSize {
    const char* what;
    const char* line1;
    float size, reveal;
  };
  const TitleSize titleSizes[] = {
      {"huge title", "HIGH", 0.4f, 1.0f},
      {"long title at Size 0.4", "A TITLE FAR TOO LONG FOR THE FRAME", 0.4f, 1.0f},
      {"smallest Size", "HIGH", 0.03f, 1.0f},
      {"huge title, Reveal 0.2", "HIGH", 0.4f, 0.2f},
  };
  set(Plumora::kDirection, 2.0f);
  set(Plumora::kDroplets, 1.0f);
  set(Plumora::kSplashHeight, 0.8f);
  set(Plumora::kPositionY, 0.35f);
  for (const TitleSize& t : titleSizes) {
    ASSERT_EQ(effect.setTextParameter(Plumora::kLine1, t.line1), 0u);
    set(Plumora::kSize, t.size);
    set(Plumora::kReveal, t.reveal);
    frame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(compare(currentUniforms(), t.what), 0) << t.what;
  }
  // The styles as drawn leave the frame's lower part to the background pass.
  EXPECT_GE(skipping, 7);
}

TEST_F(CompositeVariantsTest, GeneralProgramDrawsUntilTheVariantIsReady) {
  InkMainVariants& variants = res().mainVariants;
  if (!variants.parallel()) {
    GTEST_SKIP() << "the driver builds no program in the background: only instantiation builds";
  }
  // A performer stepping through styles frame by frame starts no build.
  for (int i = 0; i < 3 * InkMainVariants::kSettleFrames; ++i) {
    set(Plumora::kStyle, static_cast<float>(i % 3));
    frame();
    EXPECT_EQ(res().lastComposite, &res().inkMain);
  }
  EXPECT_EQ(variants.pendingCount() + variants.readyCount(), 0);

  // A look that stays is asked for on every frame; once settled its build starts, and the general
  // program draws until the driver has finished it.
  set(Plumora::kStyle, 3.0f);
  for (int i = 0; i < InkMainVariants::kSettleFrames - 1; ++i) frame();
  EXPECT_EQ(variants.pendingCount() + variants.readyCount(), 0);
  frame();
  EXPECT_EQ(res().lastComposite, &res().inkMain);
  EXPECT_EQ(variants.pendingCount() + variants.readyCount(), 1);
  int frames = 0;
  while (res().lastComposite == &res().inkMain && frames < 200) {
    frame();
    ++frames;
  }
  EXPECT_NE(res().lastComposite, &res().inkMain) << "the variant never became ready";
  EXPECT_GE(variants.readyCount(), 1);
}

TEST_F(CompositeVariantsTest, WithoutParallelBuildsOnlyInstantiationBuildsVariants) {
  InkMainVariants& variants = res().mainVariants;
  variants.create(nullptr, false);  // empty source: nothing to build
  frame();
  EXPECT_EQ(res().lastComposite, &res().inkMain);
  EXPECT_EQ(variants.pendingCount() + variants.readyCount(), 0);

  InkProgramSources sources = defaultInkProgramSources();
  variants.create(sources.inkMain, false);
  for (int i = 0; i < 2 * InkMainVariants::kSettleFrames; ++i) frame();
  EXPECT_EQ(variants.pendingCount() + variants.readyCount(), 0) << "no frame starts a build";
  const MainUniforms u = currentUniforms();
  ASSERT_TRUE(variants.buildNow(compositeLayers(u)));
  ASSERT_TRUE(variants.buildNow(backgroundLayers(u)));
  frame();
  EXPECT_NE(res().lastComposite, &res().inkMain);
  EXPECT_TRUE(variants.isReady(compositeLayers(u)));
}

TEST_F(CompositeVariantsTest, PaperIsBakedOncePerFrameSizeAndSeed) {
  frame();
  EXPECT_EQ(res().paperBakes, 1);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(res().paperBakes, 1) << "steady frames read the baked paper";
  set(Plumora::kGrain, 0.9f);  // strength only: no new bake
  frame();
  EXPECT_EQ(res().paperBakes, 1);
  set(Plumora::kSeed, 12.0f);
  frame();
  EXPECT_EQ(res().paperBakes, 2);
}

TEST_F(CompositeVariantsTest, InstantiationReadiesTheFirstFrame) {
  // As glInit does: the viewport is known, and the first frame finds its fields and variants.
  effect.releaseGpuResources();
  ASSERT_TRUE(effect.createGpuResources());
  ASSERT_TRUE(effect.pipeline().warm(effect.glState, kW, kH, paramsOf(effect)));
  EXPECT_EQ(fx::host::describeHostState(hostState()), "");
  const std::uint64_t rebuilds = effect.pipeline().fieldCache().rebuilds;
  EXPECT_EQ(rebuilds, 1u);
  frame();
  EXPECT_EQ(effect.pipeline().fieldCache().rebuilds, rebuilds) << "the first frame rebuilt";
  EXPECT_NE(res().lastComposite, &res().inkMain) << "the first frame waited for no variant";
  EXPECT_EQ(fx::host::describeHostState(hostState()), "");
}

}  // namespace
}  // namespace plumora
