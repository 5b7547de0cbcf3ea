// When the field rebuild runs (only on a key change, on the first frame and after every GL
// re-initialisation), what it draws, and what a frame does when a render target cannot be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effect/fields/field_passes.h"
#include "effect/frame/ink_pipeline.h"
#include "effect/plumora.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_loader.h"
#include "host/headless_gl.h"
#include "host/host_state.h"
#include "shell/framework/frame_context.h"

namespace plumora {
namespace {

class FieldRebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(64, 36)) << "no headless GL context: " << context.error();
    ASSERT_TRUE(fx::ensureGlLoaded());
    ASSERT_TRUE(effect.glState.createVertexArray());
    ASSERT_TRUE(effect.createGpuResources());
    // Each frame here is checked for the rebuild its own values ask for.
    effect.pipeline().setStagedRebuilds(false);
  }
  void TearDown() override {
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
  }

  // Draws one frame as the framework does, restoring the host viewport afterwards.
  void frame(int width, int height) {
    fx::FrameContext f;
    f.width = static_cast<uint32_t>(width);
    f.height = static_cast<uint32_t>(height);
    f.dt = 1.0f / 60.0f;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    effect.glState.beginFrame(context.framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  }

  const FieldCache& cache() const { return effect.pipeline().fieldCache(); }

  fx::host::HeadlessGl context;
  Plumora effect;
};

TEST_F(FieldRebuildTest, RebuildsOnlyWhenTheKeyChanges) {
  using Step = std::function<void(Plumora&)>;
  auto text = [](int index, const char* value) {
    return [=](Plumora& p) { p.setTextParameter(static_cast<uint32_t>(index), value); };
  };
  auto number = [](int index, float value) {
    return [=](Plumora& p) { p.setFloatParameter(static_cast<uint32_t>(index), value); };
  };
  struct Case {
    const char* name;
    Step change;
    int width, height;
    bool rebuild;
  };
  const Case cases[] = {
      {"first frame", [](Plumora&) {}, 640, 360, true},
      {"nothing changed", [](Plumora&) {}, 640, 360, false},
      {"Line 1 set to the text it holds", text(Plumora::kLine1, "HIGH RISK"), 640, 360, false},
      {"Line 1 changed", text(Plumora::kLine1, "LOW RISK"), 640, 360, true},
      {"Line 2 changed", text(Plumora::kLine2, "NO FUN"), 640, 360, true},
      {"Font 2.2 selects font 2", number(Plumora::kFont, 2.2f), 640, 360, true},
      {"Font 2.4 is still font 2", number(Plumora::kFont, 2.4f), 640, 360, false},
      {"Font 2.5 selects font 3", number(Plumora::kFont, 2.5f), 640, 360, true},
      {"Size moved by a hair", number(Plumora::kSize, 0.1301f), 640, 360, true},
      {"Tracking", number(Plumora::kTracking, 0.05f), 640, 360, true},
      {"Letter Width", number(Plumora::kLetterWidth, 0.9f), 640, 360, true},
      {"Line Gap", number(Plumora::kLineGap, 0.1f), 640, 360, true},
      // The title stays clear of the edges: the fields follow it by an offset.
      {"Position X", number(Plumora::kPositionX, 0.4f), 640, 360, false},
      {"Position Y", number(Plumora::kPositionY, 0.6f), 640, 360, false},
      {"Position X onto the left edge", number(Plumora::kPositionX, 0.1f), 640, 360, true},
      {"look parameters only",
       [](Plumora& p) {
         p.setFloatParameter(Plumora::kStreams, 0.9f);
         p.setFloatParameter(Plumora::kWobble, 0.1f);
         p.setFloatParameter(Plumora::kFlowSpeed, 2.0f);
         p.setFloatParameter(Plumora::kStyle, 3.0f);
       },
       640, 360, false},
      // The key holds the mask size, not the frame's: frames that share a mask share the fields.
      // Small frames show it (masks are at least 64 rows high); the cap of large frames at a
      // 1920 x 1080 mask is in the unit tier's table of sizes.
      {"960 x 540 enlarges the mask", [](Plumora&) {}, 960, 540, true},
      {"32 x 16 shrinks it to the least mask, 128 x 64", [](Plumora&) {}, 32, 16, true},
      {"96 x 48 keeps the 128 x 64 mask", [](Plumora&) {}, 96, 48, false},
      {"320 x 180 enlarges the mask again", [](Plumora&) {}, 320, 180, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = cache().rebuilds;
    c.change(effect);
    frame(c.width, c.height);
    EXPECT_EQ(cache().rebuilds - before, c.rebuild ? 1u : 0u);
    EXPECT_FALSE(cache().dirty);
  }
  EXPECT_EQ(effect.pipeline().skippedFrames(), 0u);
  const InkResources& res = effect.pipeline().resources();
  EXPECT_EQ(res.letterSdf.color.width, 320);
  EXPECT_EQ(res.letterSdf.color.height, 180);
}

TEST_F(FieldRebuildTest, RebuildsAtOneSizeCreateNoTexture) {
  const auto created = [] { return fx::RenderTarget::textureCreations(); };
  frame(160, 90);  // first frame: every target made once
  struct Step {
    const char* name;
    const char* line1;
    int width, height;
    bool rebuild;
    bool creates;
  };
  const Step steps[] = {
      {"steady frame", "HIGH RISK", 160, 90, false, false},
      {"new text, same size", "HIGH RISE", 160, 90, true, false},
      {"new text again", "HIGH RISK", 160, 90, true, false},
      {"new mask size", "HIGH RISK", 200, 90, true, true},
      {"new text at the new size", "LOW RISK", 200, 90, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    effect.setTextParameter(Plumora::kLine1, step.line1);
    const uint64_t rebuildsBefore = cache().rebuilds;
    const unsigned long long before = created();
    frame(step.width, step.height);
    EXPECT_EQ(cache().rebuilds - rebuildsBefore, step.rebuild ? 1u : 0u);
    if (step.creates) {
      EXPECT_GT(created(), before);
    } else {
      EXPECT_EQ(created(), before);
    }
  }
  const InkResources& res = effect.pipeline().resources();
  EXPECT_FALSE(res.seedA.empty() || res.seedB.empty() || res.reachScratch.empty() ||
               res.leanScratch.empty());
}

// The flood started at the farthest distance the composite reads gives, texel for texel, the
// field of a flood over the whole mask wherever that is nearer than the cap, and the cap beyond.
TEST_F(FieldRebuildTest, ShortFloodMatchesTheWholeFloodUpToTheCap) {
  using ReadPixelsFn = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  const auto readPixels = reinterpret_cast<ReadPixelsFn>(fx::resolveGlProc("glReadPixels"));
  ASSERT_NE(readPixels, nullptr);
  InkResources& res = effect.pipeline().resources();
  const auto readSdf = [&](int w, int h) {
    std::vector<float> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    fx::glBindFramebuffer(GL_FRAMEBUFFER, res.letterSdf.framebuffer);
    readPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, out.data());
    fx::glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer());
    return out;
  };
  struct Case {
    int width, height;
    float font, size;
    const char* line1;
    const char* line2;
  };
  const Case cases[] = {
      {640, 360, 0.0f, 0.13f, "HIGH RISK", "NO FUN"},
      {1280, 720, 3.0f, 0.25f, "WAVE", "OQ&"},
      {1920, 1080, 5.0f, 0.4f, "MO", "W"},  // the largest letters: the deepest insides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", font " << c.font);
    effect.setFloatParameter(Plumora::kFont, c.font);
    effect.setFloatParameter(Plumora::kSize, c.size);
    effect.setTextParameter(Plumora::kLine1, c.line1);
    effect.setTextParameter(Plumora::kLine2, c.line2);
    frame(c.width, c.height);
    const int w = res.letterSdf.color.width;
    const int h = res.letterSdf.color.height;
    const FloodPlan plan = floodPlan(w, h, FloodRange::kFarthestUsed);
    ASSERT_LT(plan.startStep, floodPlan(w, h, FloodRange::kWholeMask).startStep);
    const std::vector<float> shortFlood = readSdf(w, h);

    FieldPassCounts counts;
    effect.glState.beginFrame(context.framebuffer());
    renderDistanceFields(effect.glState, res, w, h, counts, LetterBounds{}, FloodRange::kWholeMask);
    effect.glState.endFrame();
    const std::vector<float> whole = readSdf(w, h);

    const float cap = plan.farPx / static_cast<float>(h);
    int capped = 0;
    int failures = 0;
    for (size_t i = 0; i < whole.size() && failures < 8; i += 4) {
      const bool beyond = std::fabs(whole[i]) * static_cast<float>(h) >= plan.farPx - 0.5f;
      bool ok = false;
      if (!beyond) {
        ok = shortFlood[i] == whole[i] && shortFlood[i + 1] == whole[i + 1];
      } else {
        ++capped;
        // Either the same distance (just short of the cap) or the cap, to a mask px.
        ok = shortFlood[i] == whole[i] ||
             (std::fabs(std::fabs(shortFlood[i]) - cap) <= 1.0f / static_cast<float>(h) &&
              (shortFlood[i] < 0.0f) == (whole[i] < 0.0f));
      }
      if (!ok) {
        ++failures;
        ADD_FAILURE() << "texel (" << (i / 4) % static_cast<size_t>(w) << ", "
                      << (i / 4) / static_cast<size_t>(w) << "): short flood " << shortFlood[i]
                      << ", " << shortFlood[i + 1] << "; whole flood " << whole[i] << ", "
                      << whole[i + 1] << "; cap " << cap;
      }
    }
    EXPECT_GT(capped, 0) << "nothing lay beyond the cap: the case proves little";
  }
}

TEST_F(FieldRebuildTest, PassesOfOneRebuildPerFrameSize) {
  struct Case {
    int width, height;
    int flood, column;  // column: initial pass + propagation + copy, per run
    int depth;          // the same, with steps below the height of the title's rows only
    int lean;           // seed + sideways steps (falling ink's bends, then below the width) + flags
  };
  // The default title's quads span about a third of the mask height.
  const Case cases[] = {
      {1920, 1080, 9, 13, 11, 35}, {1280, 720, 8, 11, 9, 31}, {640, 480, 8, 11, 9, 28}};
  // The fields do not depend on the ink's direction: with "No Ink" the frame around the rebuild
  // draws no turbulence and a composite over the letters alone.
  effect.setFloatParameter(Plumora::kDirection, 3.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    frame(c.width, c.height);
    const FieldPassCounts& n = cache().lastRebuild;
    EXPECT_EQ(n.glyphDraws, 1);
    EXPECT_EQ(n.seedPasses, 1);
    EXPECT_EQ(n.floodPasses, c.flood);
    EXPECT_EQ(n.sdfPasses, 1);
    EXPECT_EQ(n.reachPasses, c.column);
    EXPECT_EQ(n.depthPasses, c.depth);
    EXPECT_EQ(n.leanPasses, c.lean);
    if (c.width == 1920) {
      EXPECT_EQ(n.total(), 71);
    }
  }
}

TEST_F(FieldRebuildTest, EmptyTitleDrawsNoGlyphsAndKeepsThePlacement) {
  frame(640, 360);
  const fx::TitlePlacement placed = cache().placement;
  effect.setTextParameter(Plumora::kLine1, "");
  effect.setTextParameter(Plumora::kLine2, "   ");
  frame(640, 360);
  EXPECT_EQ(cache().lastRebuild.glyphDraws, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cache().placement.lineY[i], placed.lineY[i]);
  EXPECT_EQ(cache().placement.blockTop, placed.blockTop);
}

TEST_F(FieldRebuildTest, FirstFrameAfterReinitialisationRebuildsAndReloadsTheAtlas) {
  frame(640, 360);
  const uint64_t before = cache().rebuilds;
  effect.releaseGpuResources();
  EXPECT_EQ(cache().placement.loadedFont, -1);
  ASSERT_TRUE(effect.createGpuResources());
  EXPECT_TRUE(cache().dirty);
  frame(640, 360);
  EXPECT_EQ(cache().rebuilds, before + 1);
  EXPECT_EQ(cache().placement.loadedFont, 7);
  EXPECT_NE(effect.pipeline().resources().atlas.texture.name, 0u);
  EXPECT_EQ(cache().lastRebuild.glyphDraws, 1);
}

// Fails the framebuffer completeness check number `failAt` (0-based) after being armed.
namespace failing {
fx::glCheckFramebufferStatusFn real = nullptr;
int callsBeforeFailure = -1;  // -1: disarmed
GLenum check(GLenum target) {
  const GLenum status = real(target);
  if (callsBeforeFailure == 0) {
    callsBeforeFailure = -1;
    return 0;
  }
  if (callsBeforeFailure > 0) --callsBeforeFailure;
  return status;
}

// Installs check for the lifetime of the guard, even when an assertion ends the test early.
struct Installed {
  Installed() {
    real = fx::glCheckFramebufferStatus;
    fx::glCheckFramebufferStatus = &check;
  }
  ~Installed() {
    fx::glCheckFramebufferStatus = real;
    callsBeforeFailure = -1;
  }
};
}  // namespace failing

TEST_F(FieldRebuildTest, MissingRenderTargetSkipsTheFrameAndLeavesTheHostPictureIntact) {
  // The first frame at a new size creates, in order: coverage mask, letter distance field, reach,
  // depth, lean, open-side flags, seed A, seed B, reach scratch, lean scratch, then the turbulence
  // texture of the per-frame stage.
  const char* const targets[] = {"coverage mask", "letter distance field", "reach",     "depth",
                                 "lean",          "open-side flags",       "seed A",    "seed B",
                                 "reach scratch", "lean scratch",          "turbulence"};
  const failing::Installed installed;
  int width = 64;
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(targets[k]);
    width += 2;                    // a new mask size: every field target is created again
    effect.releaseGpuResources();  // and the turbulence texture too
    ASSERT_TRUE(effect.createGpuResources());
    context.clearHost(0.25f, 0.5f, 0.75f, 1.0f);
    std::vector<uint8_t> cleared;
    ASSERT_TRUE(context.readPixels(cleared));
    const uint64_t skippedBefore = effect.pipeline().skippedFrames();
    const uint64_t rebuildsBefore = cache().rebuilds;

    failing::callsBeforeFailure = k;
    frame(width, 36);
    EXPECT_EQ(failing::callsBeforeFailure, -1) << "the failure was not reached";
    EXPECT_EQ(effect.pipeline().skippedFrames(), skippedBefore + 1);
    EXPECT_EQ(cache().dirty, k < 10);
    // A failed preparation lets go of the scratch targets; after a complete rebuild they stay.
    const InkResources& res = effect.pipeline().resources();
    EXPECT_EQ(res.seedA.empty() && res.seedB.empty() && res.reachScratch.empty() &&
                  res.leanScratch.empty(),
              k < 10);
    std::vector<uint8_t> after;
    ASSERT_TRUE(context.readPixels(after));
    EXPECT_EQ(after, cleared) << "the host picture changed";
    fx::host::HostState host;
    host.framebuffer = context.framebuffer();
    host.viewport[2] = context.width();
    host.viewport[3] = context.height();
    EXPECT_EQ(fx::host::describeHostState(host), "");

    // Next frame: every target can be made again and the picture is drawn.
    frame(width, 36);
    EXPECT_EQ(effect.pipeline().skippedFrames(), skippedBefore + 1);
    EXPECT_EQ(cache().rebuilds, rebuildsBefore + 1);
    ASSERT_TRUE(context.readPixels(after));
    EXPECT_NE(after, cleared);
  }
}

// A rebuild at a new size that fails part-way has already replaced some field targets. Going back
// to the size the cached key names must rebuild them, not draw from the half-replaced ones: the
// picture then matches an instance that never failed, frame for frame.
TEST_F(FieldRebuildTest, AFailedRebuildLeavesNothingForTheOldKeyToReuse) {
  Plumora reference;
  ASSERT_TRUE(reference.glState.createVertexArray());
  ASSERT_TRUE(reference.createGpuResources());
  const auto draw = [&](Plumora& which, int width, int height) {
    fx::FrameContext f;
    f.width = static_cast<uint32_t>(width);
    f.height = static_cast<uint32_t>(height);
    f.dt = 1.0f / 60.0f;
    context.clearHost(0.5f, 0.5f, 0.5f, 1.0f);
    which.glState.beginFrame(context.framebuffer());
    which.renderFrame(f);
    which.glState.endFrame();
    glViewport(0, 0, context.width(), context.height());
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(context.readPixels(pixels));
    return pixels;
  };
  const failing::Installed installed;
  // The first, a middle and the last of the six field targets the new size re-creates.
  for (const int failAt : {0, 3, 5}) {
    SCOPED_TRACE(testing::Message() << "target " << failAt << " cannot be made");
    draw(effect, 64, 36);
    draw(reference, 64, 36);
    failing::callsBeforeFailure = failAt;
    draw(effect, 96, 48);
    EXPECT_EQ(failing::callsBeforeFailure, -1) << "the failure was not reached";
    draw(reference, 96, 48);
    for (int frame = 0; frame < 2; ++frame) {
      EXPECT_EQ(draw(effect, 64, 36), draw(reference, 64, 36)) << "frame " << frame;
    }
  }
  reference.releaseGpuResources();
  reference.glState.deleteVertexArray();
}

// A staged rebuild as a live host meets it. Three instances on the context draw in lockstep (the
// same steps, so the same clock): the edited one, one that keeps the old title and one made with
// the new values. Until the new fields are complete the edited one must draw the old title's
// picture exactly; from then on exactly the fresh instance's, within kStagedFrames frames of the
// last edit.
class StagedRebuildTest : public FieldRebuildTest {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 90;

  void SetUp() override {
    FieldRebuildTest::SetUp();
    ASSERT_TRUE(context.resize(kWidth, kHeight));
    effect.pipeline().setStagedRebuilds(true);
  }

  // Draws one frame of `which` onto a cleared host picture and returns the picture; the host's
  // state must come back as it was.
  std::vector<uint8_t> picture(Plumora& which) {
    fx::FrameContext f;
    f.width = kWidth;
    f.height = kHeight;
    f.dt = 1.0f / 60.0f;
    context.clearHost(0.5f, 0.5f, 0.5f, 1.0f);
    which.glState.beginFrame(context.framebuffer());
    EXPECT_TRUE(which.renderFrame(f));
    which.glState.endFrame();
    glViewport(0, 0, kWidth, kHeight);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(context.readPixels(pixels));
    fx::host::HostState host;
    host.framebuffer = context.framebuffer();
    host.viewport[2] = kWidth;
    host.viewport[3] = kHeight;
    EXPECT_EQ(fx::host::describeHostState(host), "");
    return pixels;
  }

  // An instance of its own, staged as a host's, with `change` applied before its first frame.
  struct Twin {
    Plumora effect;
    explicit Twin(const std::function<void(Plumora&)>& change) {
      EXPECT_TRUE(effect.glState.createVertexArray());
      EXPECT_TRUE(effect.createGpuResources());
      effect.pipeline().setStagedRebuilds(true);
      change(effect);
    }
    ~Twin() {
      effect.releaseGpuResources();
      effect.glState.deleteVertexArray();
    }
  };
};

TEST_F(StagedRebuildTest, TheOldTitleDrawsUntilTheNewOneIsCompleteAndThenAFreshInstancesPicture) {
  using Change = std::function<void(Plumora&)>;
  auto text = [](const char* value) {
    return [=](Plumora& p) { p.setTextParameter(Plumora::kLine1, value); };
  };
  auto number = [](int index, float value) {
    return [=](Plumora& p) { p.setFloatParameter(static_cast<uint32_t>(index), value); };
  };
  struct Edit {
    int frame;  // frames after the first
    Change change;
  };
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    int within;  // frames from the last edit's to the first that must show it
  };
  constexpr int kStaged = InkPipeline::kStagedFrames;
  const Case cases[] = {
      {"a letter typed", {{2, text("HIGH RISKY")}}, kStaged},
      // Typed again before the first is in: that one finishes, then the latest follows.
      {"two letters typed two frames apart",
       {{2, text("HIGH RISKY")}, {4, text("HIGH RISKYY")}},
       2 * kStaged - 1},
      {"a font change", {{2, number(Plumora::kFont, 3.0f)}}, kStaged},
      {"Size, then again mid-way",
       {{2, number(Plumora::kSize, 0.16f)}, {3, number(Plumora::kSize, 0.17f)}},
       2 * kStaged - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Twin edited([](Plumora&) {});
    Twin keeps([](Plumora&) {});
    Twin fresh([&](Plumora& p) {
      for (const Edit& e : c.edits) e.change(p);
    });
    const int lastEdit = c.edits.back().frame;
    bool shown = false;
    int stagedFrames = 0;
    for (int frame = 0; frame < lastEdit + c.within + 2; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      for (const Edit& e : c.edits) {
        if (e.frame == frame) e.change(edited.effect);
      }
      const std::vector<uint8_t> drawn = picture(edited.effect);
      const std::vector<uint8_t> old = picture(keeps.effect);
      const std::vector<uint8_t> wanted = picture(fresh.effect);
      ASSERT_NE(old, wanted) << "the edit does not show";
      const bool pending = edited.effect.pipeline().rebuildPending();
      stagedFrames += pending ? 1 : 0;
      if (!shown && drawn == wanted) shown = true;
      if (shown) {
        EXPECT_EQ(drawn, wanted) << "the new title went away again";
        EXPECT_FALSE(pending);
      } else if (edited.effect.pipeline().fieldCache().stagedRebuilds == 0) {
        EXPECT_EQ(drawn, old) << "neither the old picture nor the new one";
      }
      if (frame >= lastEdit + c.within - 1) {
        ASSERT_TRUE(shown) << "the new title is late";
      }
    }
    EXPECT_GT(stagedFrames, 0) << "the rebuild was not staged";
    EXPECT_EQ(edited.effect.pipeline().fieldCache().failedRebuilds, 0u);
  }
}

TEST_F(StagedRebuildTest, ATargetFailingMidWayKeepsTheOldPictureAndTheNextRebuildRecovers) {
  const auto edit = [](Plumora& p) { p.setTextParameter(Plumora::kLine1, "LOW RISK"); };
  Twin keeps([](Plumora&) {});
  Twin fresh(edit);
  const failing::Installed installed;
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(picture(effect), picture(keeps.effect));
    picture(fresh.effect);
  }
  // The first slice runs; the second set's targets are made as their steps come, so a later
  // slice makes one, and that one cannot be made.
  edit(effect);
  EXPECT_EQ(picture(effect), picture(keeps.effect));
  picture(fresh.effect);
  ASSERT_TRUE(effect.pipeline().rebuildPending());
  failing::callsBeforeFailure = 0;
  int frame = 1;
  for (; failing::callsBeforeFailure == 0 && frame < InkPipeline::kStagedFrames; ++frame) {
    EXPECT_EQ(picture(effect), picture(keeps.effect)) << "frame " << frame;
    picture(fresh.effect);
  }
  ASSERT_EQ(failing::callsBeforeFailure, -1) << "no target was made after the first slice";
  EXPECT_TRUE(cache().dirty);
  EXPECT_TRUE(cache().drawable);
  EXPECT_EQ(cache().failedRebuilds, 1u);
  EXPECT_FALSE(effect.pipeline().rebuildPending());
  EXPECT_EQ(effect.pipeline().skippedFrames(), 0u);
  // The rebuild starts again and is in within as many frames as a first one.
  bool shown = false;
  for (int again = 0; again < InkPipeline::kStagedFrames && !shown; ++again) {
    const std::vector<uint8_t> drawn = picture(effect);
    const std::vector<uint8_t> old = picture(keeps.effect);
    const std::vector<uint8_t> wanted = picture(fresh.effect);
    shown = drawn == wanted;
    if (!shown) {
      EXPECT_EQ(drawn, old) << "frame " << again << " after the failure";
    }
  }
  EXPECT_TRUE(shown) << "the rebuild did not recover";
  EXPECT_FALSE(cache().dirty);
  EXPECT_EQ(cache().stagedRebuilds, 1u);
}

}  // namespace
}  // namespace plumora
