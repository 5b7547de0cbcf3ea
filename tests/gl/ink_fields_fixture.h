// Test fixture for the per-frame passes: a headless context, the two per-frame programs, and
// hand-made field textures (letter distance field, leaned reach, depth, open-side flags) computed
// on the CPU by brute force from a small boolean letter mask, so the composite can be checked
// without the field rebuild. Mask pixels equal frame pixels here (y up, row 0 at the bottom).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "effect/fields/ink_sizes.h"
#include "effect/frame/ink_frame.h"
#include "embedded/shader_sources.h"
#include "gl/gl_loader.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "gl/shader_program.h"
#include "gl/texture2d.h"
#include "host/headless_gl.h"
#include "shaders/geometry.h"

// Linked GL 1.1 functions the plug-in itself never needs; the tests read pixels back with them.
extern "C" {
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* pixels);
void glFinish(void);
}

namespace plumora::test {

// A letter mask: line id per mask pixel, 0 where there is no letter (0.25 Line 1, 0.75 Line 2).
struct LetterMask {
  int width = 0;
  int height = 0;
  std::vector<float> lineId;  // row-major, row 0 at the bottom

  LetterMask(int w, int h) : width(w), height(h), lineId(static_cast<size_t>(w) * h, 0.0f) {}
  bool inside(int x, int y) const { return lineId[static_cast<size_t>(y) * width + x] > 0.0f; }
  float id(int x, int y) const { return lineId[static_cast<size_t>(y) * width + x]; }
  // Marks every pixel whose centre satisfies pred(x + 0.5, y + 0.5) as a letter of line id.
  void paint(float id, const std::function<bool(float, float)>& pred) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pred(x + 0.5f, y + 0.5f)) {
          lineId[static_cast<size_t>(y) * width + x] = id;
        }
      }
    }
  }
};

// Field textures of a mask, as the field rebuild would leave them (formats as in the pipeline).
struct HandMadeFields {
  std::vector<float> sdf;    // RG: signed distance in frame heights (negative inside), line id
  std::vector<float> reach;  // RGBA: mask px down to Line 1/2 letters (R, G), up to them (B, A)
  std::vector<float> depth;  // RG: mask px up (R) / down (G) to the outside, inside letters only
  std::vector<float> lean;   // RGBA: reach leaned sideways, as ink_lean bakes it
  std::vector<float> open;   // RGBA: 1 where the column is open for the channel's ink, else 0
};

// Bakes the lean and the open-side flags from the column distances, as the ink_lean passes do:
// distance to the skyline (steep cost beyond it), min over every sideways offset at 3 px per px
// for rising ink and the convex cost of ink::fallSideCost (at the reference scale) for falling
// ink, and the open test one texel further on, opened one texel into a letter's side (diagonals
// too).
inline void computeLean(HandMadeFields& f, const LetterMask& m) {
  constexpr float kNone = 30000.0f;
  const int w = m.width;
  const int h = m.height;
  auto at = [&](int x, int y, int c) { return f.reach[(static_cast<size_t>(y) * w + x) * 4 + c]; };
  std::vector<float> seed(static_cast<size_t>(w) * h * 4, kNone);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 2; ++c) {
        const float top = at(x, h - 1, c);
        const float bottom = at(x, 0, c + 2);
        const auto beyond = [&](float dd) { return 3.0f * dd + 540.0f * dd * dd / float(h); };
        float& rise = seed[(static_cast<size_t>(y) * w + x) * 4 + c];
        float& fall = seed[(static_cast<size_t>(y) * w + x) * 4 + c + 2];
        if (top < 5000.0f) {
          const float sky = float(h - 1) - top;
          rise = std::min(kNone, float(y) >= sky ? at(x, y, c) : beyond(sky - float(y)));
        }
        if (bottom < 5000.0f) {
          fall = std::min(kNone, float(y) <= bottom ? at(x, y, c + 2) : beyond(float(y) - bottom));
        }
      }
    }
  }
  f.lean.assign(seed.size(), kNone);
  std::vector<float> fallCost(static_cast<size_t>(w));
  for (int side = 0; side < w; ++side) {
    fallCost[static_cast<size_t>(side)] = ink::fallSideCost(float(side), float(h), 1.0f);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        float best = kNone;
        for (int u = 0; u < w; ++u) {
          const int side = std::abs(u - x);
          const float cost = c < 2 ? 3.0f * float(side) : fallCost[static_cast<size_t>(side)];
          best = std::min(best, seed[(static_cast<size_t>(y) * w + u) * 4 + c] + cost);
        }
        f.lean[(static_cast<size_t>(y) * w + x) * 4 + c] = best;
      }
    }
  }
  auto openAt = [&](int x, int y, int c) {
    if (c < 2) return y + 1 >= h || at(x, y + 1, c + 2) > 5000.0f;
    return y == 0 || at(x, y - 1, c - 2) > 5000.0f;
  };
  f.open.assign(seed.size(), 0.0f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        bool open = openAt(x, y, c);
        if (!open && at(x, y, c) == 0.0f) {
          const int sides[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                   {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
          for (const auto& d : sides) {
            const int qx = x + d[0];
            const int qy = y + d[1];
            if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
            open = open || (openAt(qx, qy, c) && at(qx, qy, c) != 0.0f);
          }
        }
        f.open[(static_cast<size_t>(y) * w + x) * 4 + c] = open ? 1.0f : 0.0f;
      }
    }
  }
}

// Computes the three fields by brute force. The distance is to the nearest pixel of the other
// side minus half a pixel, which is what the jump flood gives up to rounding.
inline HandMadeFields computeFields(const LetterMask& m) {
  constexpr float kNone = 30000.0f;
  HandMadeFields f;
  const int w = m.width;
  const int h = m.height;
  f.sdf.assign(static_cast<size_t>(w) * h * 2, 0.0f);
  f.reach.assign(static_cast<size_t>(w) * h * 4, kNone);
  f.depth.assign(static_cast<size_t>(w) * h * 2, 0.0f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool in = m.inside(x, y);
      float best = 1e4f;
      float bestId = 0.0f;
      for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
          if (m.inside(u, v) == in) {
            continue;
          }
          const float d = std::hypot(float(u - x), float(v - y));
          if (d < best) {
            best = d;
            bestId = in ? m.id(x, y) : m.id(u, v);
          }
        }
      }
      const float d = std::max(best - 0.5f, 0.0f);
      const size_t i = static_cast<size_t>(y) * w + x;
      f.sdf[i * 2] = (in ? -d : d) / static_cast<float>(h);
      f.sdf[i * 2 + 1] = bestId;
      // Column distances to each line's letters, downwards (R, G) and upwards (B, A).
      for (int v = 0; v < h; ++v) {
        if (!m.inside(x, v)) {
          continue;
        }
        const int c = m.id(x, v) < 0.5f ? 0 : 1;
        if (v <= y) {
          f.reach[i * 4 + c] = std::min(f.reach[i * 4 + c], float(y - v));
        }
        if (v >= y) {
          f.reach[i * 4 + 2 + c] = std::min(f.reach[i * 4 + 2 + c], float(v - y));
        }
      }
      if (in) {
        float up = kNone;
        float down = kNone;
        for (int v = y + 1; v < h; ++v) {
          if (!m.inside(x, v)) {
            up = float(v - y);
            break;
          }
        }
        for (int v = y - 1; v >= 0; --v) {
          if (!m.inside(x, v)) {
            down = float(y - v);
            break;
          }
        }
        f.depth[i * 2] = up;
        f.depth[i * 2 + 1] = down;
      }
    }
  }
  computeLean(f, m);
  return f;
}

// A headless context with the two per-frame programs and a frame-sized host framebuffer.
class InkPassFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 96;  // frame px
  static constexpr int kH = 64;

  void SetUp() override {
    ASSERT_TRUE(ctx.create(kW, kH)) << "no headless GL 4.1 context: " << ctx.error();
    ASSERT_TRUE(fx::ensureGlLoaded()) << "GL entry points did not load";
    ASSERT_TRUE(gl.createVertexArray());
    ASSERT_TRUE(turbProgram.build(fx::shaders::kInkTurbFrag, "ink_turb"));
    ASSERT_TRUE(mainProgram.build(fx::shaders::kInkMainFrag, "ink_main"));
    ASSERT_TRUE(glowProgram.build(fx::shaders::kInkGlowFrag, "ink_glow"));
    sizes = inkSizes(kW, kH);
  }

  void TearDown() override {
    turbProgram.release();
    mainProgram.release();
    glowProgram.release();
    glowA.release();
    glowB.release();
    turbulence.release();
    sdf.release();
    reach.release();
    depth.release();
    open.release();
    gl.deleteVertexArray();
  }

  // Renders the turbulence texture with u into `turbulence` (ensured at u.size).
  void renderTurbulence(const TurbUniforms& u) {
    turbulence.ensure(int(u.size[0]), int(u.size[1]), GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE);
    ASSERT_FALSE(turbulence.empty());
    gl.beginFrame(ctx.framebuffer());
    gl.bindTarget(turbulence);
    turbProgram.use();
    setTurbUniforms(turbProgram, u);
    gl.drawFullscreen();
    gl.endFrame();
  }

  // Reads the turbulence texture back as RGBA floats, row 0 at the bottom.
  std::vector<float> readTurbulence() {
    std::vector<float> px(static_cast<size_t>(turbulence.color.width) * turbulence.color.height *
                          4);
    fx::glBindFramebuffer(GL_FRAMEBUFFER, turbulence.framebuffer);
    glReadPixels(0, 0, turbulence.color.width, turbulence.color.height, GL_RGBA, GL_FLOAT,
                 px.data());
    fx::glBindFramebuffer(GL_FRAMEBUFFER, ctx.framebuffer());
    return px;
  }

  // Uploads the hand-made fields of a mask of frame size.
  void uploadFields(const LetterMask& m) {
    const HandMadeFields f = computeFields(m);
    ASSERT_TRUE(sdf.recreate(m.width, m.height, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE, f.sdf.data(),
                             GL_RG, GL_FLOAT));
    ASSERT_TRUE(reach.recreate(m.width, m.height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE,
                               f.lean.data(), GL_RGBA, GL_FLOAT));
    ASSERT_TRUE(open.recreate(m.width, m.height, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE,
                              f.open.data(), GL_RGBA, GL_FLOAT));
    ASSERT_TRUE(depth.recreate(m.width, m.height, GL_RG16F, GL_LINEAR, GL_CLAMP_TO_EDGE,
                               f.depth.data(), GL_RG, GL_FLOAT));
    maskH = m.height;
  }

  // Draws the composite with u into the host framebuffer (turbulence from `tu`) and reads the
  // picture back as RGBA8, row 0 at the bottom.
  std::vector<uint8_t> composite(const TurbUniforms& tu, const MainUniforms& u) {
    renderTurbulence(tu);
    return drawComposite(u);
  }

  // Draws the composite with u over the turbulence texture as it stands and reads the picture back.
  std::vector<uint8_t> drawComposite(const MainUniforms& u) {
    gl.beginFrame(ctx.framebuffer());
    gl.bindHost(kW, kH);
    mainProgram.use();
    gl.bindTexture(0, sdf.name);
    gl.bindTexture(1, reach.name);
    gl.bindTexture(2, depth.name);
    gl.bindTexture(3, turbulence.color.name);
    gl.bindTexture(4, open.name);
    if (u.neonGlow == 1) {
      EXPECT_TRUE(renderNeonGlow(gl, mainProgram, glowProgram, glowA, glowB, kW, kH, u, u.linePx));
      gl.bindHost(kW, kH);
    }
    mainProgram.use();
    setMainUniforms(mainProgram, u);
    fx::glUniform1i(mainProgram.uniformLocation("uGlowPass"), 0);
    gl.drawFullscreen();
    gl.endFrame();
    std::vector<uint8_t> px;
    EXPECT_TRUE(ctx.readPixels(px, false));
    return px;
  }

  // Turbulence uniforms of the default parameters for this frame at effect time `time`.
  TurbUniforms defaultTurb(double time = 1.0) const {
    TurbUniforms u;
    u.size[0] = float(sizes.turbW);
    u.size[1] = float(sizes.turbH);
    u.aspect = sizes.aspect;
    InkClock clock;
    clock.time = time;
    u.time = shaderTime(clock);
    u.timeShifts = turbTimeShifts(clock);
    u.seed = 0.0f;
    u.freq = 16.0f * 0.7f + 12.0f;
    u.warp = 2.2f * 0.9f + 0.3f;
    u.gain = 0.62f;
    u.dir = 0;
    return u;
  }

  // Composite uniforms of the default parameters with a plain look: bg, letters, ink in distinct
  // pure colours, no grain, gloss, mirror, contours or ghost.
  // `time` is the effect time the turbulence was drawn at.
  MainUniforms plainMain(const TurbUniforms& tu, double time = 1.0) const {
    MainUniforms u;
    u.turbScale = 0.3f / tu.freq;
    u.thresh = 1.395f;
    u.erode = 4.0f * u.turbScale / 0.13f;
    u.aspect = tu.aspect;
    InkClock clock;
    clock.time = time;
    u.time = shaderTime(clock);
    u.timeShifts = mainTimeShifts(clock);
    u.maskH = float(maskH);
    u.splash = 0.55f * 0.5f;
    u.streams = 2.0f * 0.7f + 1.2f;
    u.drops = 0.35f;
    u.seed = tu.seed;
    u.dir = tu.dir;
    u.mirrorAxis = 0.53f;
    u.pxH = 1.0f / kH;
    u.linePx = 2.0f;
    const float colors[8][3] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f},
                                {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f},
                                {1.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    std::copy(&colors[0][0], &colors[0][0] + 24, &u.colors[0][0]);
    return u;
  }

  fx::host::HeadlessGl ctx;
  fx::GlState gl;
  fx::ShaderProgram turbProgram;
  fx::ShaderProgram mainProgram;
  fx::ShaderProgram glowProgram;
  fx::RenderTarget glowA;
  fx::RenderTarget glowB;
  fx::RenderTarget turbulence;
  fx::Texture2D sdf;
  fx::Texture2D reach;  // the leaned reach, as the composite reads it at unit 1
  fx::Texture2D depth;
  fx::Texture2D open;
  InkSizes sizes;
  int maskH = kH;
};

// RGBA8 pixel (x, y) of a bottom-up picture of width w.
inline const uint8_t* pixelAt(const std::vector<uint8_t>& px, int w, int x, int y) {
  return &px[(static_cast<size_t>(y) * w + x) * 4];
}

}  // namespace plumora::test
