// A Plumora instance with its GPU resources on the test context at a frame size of the test's
// choosing: the base of the GL tests that draw the effect's frames and then its composite over
// those frames' fields (the fast way against the general program, forced turbulence against the
// bounds).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effect/bounds/composite_bounds.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/frame/ink_frame.h"
#include "effect/look/resolved_look.h"
#include "effect/plumora.h"
#include "effect/programs/ink_main_variants.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_api.h"
#include "gl/gl_state.h"
#include "gl/support/gl_test.h"
#include "gl/support/placed_geometry.h"
#include "shell/framework/frame_context.h"

namespace plumora::test {

class EffectFrameTest : public fx::test::GlTest {
 protected:
  EffectFrameTest(int width, int height) : frameW(width), frameH(height) {}

  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(gl->resize(frameW, frameH));
    applyHostState(hostState());
    ASSERT_TRUE(effect.glState.createVertexArray());
    ASSERT_TRUE(effect.createGpuResources());
    // The frames' fields are those of the values just set.
    effect.pipeline().setStagedRebuilds(false);
  }
  void TearDown() override {
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
    gl->resize(fx::test::kHostWidth, fx::test::kHostHeight);
  }

  InkResources& res() { return effect.pipeline().resources(); }

  void set(int index, float value) {
    ASSERT_EQ(effect.setFloatParameter(static_cast<std::uint32_t>(index), value), 0u);
  }

  // Draws one frame as the framework does (which builds the fields when the title changed).
  void drawFrame(bool newBeat) {
    fx::FrameContext f;
    f.width = frameW;
    f.height = frameH;
    f.dt = 1.0f / 30.0f;
    f.newBeat = newBeat;
    effect.glState.beginFrame(gl->framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    glViewport(0, 0, frameW, frameH);
    ASSERT_EQ(effect.pipeline().skippedFrames(), 0u);
  }

  // The composite uniforms of the current parameters and placement, at clock time `time` and
  // beat envelope `envelope`.
  MainUniforms uniformsAt(double time, float envelope) {
    const InkFrameGeometry geometry = placedGeometry(effect, frameW, frameH);
    const PlumoraParams params = paramsOf(effect);
    InkClock clock;
    clock.time = time;
    clock.envelope = envelope;
    return mainUniforms(params, resolveLook(params), geometry, clock);
  }

  // The region the fast composite draws for u over the last frame's glyphs.
  CompositeRegion regionOf(const MainUniforms& u) {
    CompositeBoundsInput in;
    in.glyphs = res().mesh.vertices.data();
    in.glyphCount = res().mesh.vertices.size();
    const InkSizes sizes = inkSizes(frameW, frameH);
    in.maskW = sizes.maskW;
    in.maskH = sizes.maskH;
    in.frameW = frameW;
    in.frameH = frameH;
    return compositeRegion(u, in);
  }

  // Draws u over the last frame's fields and reads the picture back: the composite's passes over
  // `region` (the whole frame with `variants` off: the general program alone), after `prepare`
  // ran with the frame begun (forced turbulence, say), and the neon glow in that style.
  template <class Prepare>
  std::vector<std::uint8_t> drawComposite(const MainUniforms& u, const CompositeRegion& region,
                                          bool variants, Prepare&& prepare) {
    InkResources& r = res();
    fx::GlState& state = effect.glState;
    state.beginFrame(gl->framebuffer());
    prepare(state);
    float seed = u.seed;
    EXPECT_TRUE(bakePaper(state, r.paper, r.inkPaper, seed, frameW, frameH, u));
    state.bindTexture(0, r.letterSdf.color.name);
    state.bindTexture(1, r.lean.color.name);
    state.bindTexture(2, r.depth.color.name);
    state.bindTexture(3, r.turbulence.color.name);
    state.bindTexture(4, r.open.color.name);
    state.bindTexture(5, 0);
    state.bindTexture(6, r.paper.color.name);
    // The neon glow as a frame draws it (by the general program: the same source both ways),
    // left on unit 5.
    if (u.neonGlow == 1) {
      state.disableBlend();
      // The general way over the whole targets, the fast way within the region's glow rows.
      const PixelRect glowArea = layerBounds(region, region_layer::kGlow);
      EXPECT_TRUE(renderNeonGlow(state, r.inkMain, r.inkGlow, r.glowA, r.glowB, frameW, frameH, u,
                                 u.linePx, variants ? &glowArea : nullptr));
    }
    state.bindHost(frameW, frameH);
    r.mainVariants.setEnabled(variants);
    if (variants) {
      // The variant of every kind of piece the region is drawn in.
      CompositePieces pieces;
      compositePieces(region, frameW, frameH, pieces);
      for (int i = 0; i < pieces.count; ++i) {
        EXPECT_TRUE(r.mainVariants.buildNow(pieceLayers(u, pieces.piece[i].layers)));
      }
    }
    drawCompositePasses(state, r, u, region, frameW, frameH);
    r.mainVariants.setEnabled(true);
    state.endFrame();
    glViewport(0, 0, frameW, frameH);
    std::vector<std::uint8_t> px;
    EXPECT_TRUE(gl->readPixels(px, false));
    return px;
  }

  const int frameW;
  const int frameH;
  Plumora effect;
};

}  // namespace plumora::test
