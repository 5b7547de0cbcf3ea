// What a real frame hands the two per-frame programs: every uniform "ink_turb" and "ink_main" use
// holds the value of the record member of the same name, computed on the CPU from the same
// parameters, clock and placement; and every uniform they use is a record member or a sampler on
// its fixed unit. Together with the unit tier's wiring test (each parameter moves its own record
// members), this ties each host parameter to the uniform the shader reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "effect/fields/ink_sizes.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/frame/ink_frame.h"
#include "effect/frame/ink_pipeline.h"
#include "effect/look/resolved_look.h"
#include "effect/plumora.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_api.h"
#include "gl/support/gl_test.h"
#include "gl/support/placed_geometry.h"
#include "shell/framework/frame_context.h"
#include "unit/support/uniform_members.h"

namespace plumora {
namespace {

using test::Member;

// Texture units of the composite's samplers, and its pass switch: the composite itself, not a
// glow pass.
std::vector<std::pair<std::string, int>> mainSamplers() {
  std::vector<std::pair<std::string, int>> samplers;
  for (const SamplerUnit& s : kCompositeSamplers) samplers.emplace_back(s.name, s.unit);
  samplers.emplace_back("uGlowPass", 0);
  return samplers;
}

// Prints raw components as floats and as integers, whichever the reader needs.
std::string describe(const void* bytes, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    float f = 0.0f;
    std::int32_t n = 0;
    std::memcpy(&f, static_cast<const char*>(bytes) + 4 * i, 4);
    std::memcpy(&n, static_cast<const char*>(bytes) + 4 * i, 4);
    out += (i ? ", " : "") + std::to_string(f) + " (int " + std::to_string(n) + ")";
  }
  return out;
}

// Checks every member of record against the program's current uniforms, and every active uniform
// of the program against the member table (samplers aside).
template <class Record>
void expectUploaded(unsigned program, const Record& record, const std::vector<Member>& members,
                    const char* programName) {
  SCOPED_TRACE(programName);
  const auto* base = reinterpret_cast<const char*>(&record);
  int read = 0;
  for (const Member& m : members) {
    std::uint32_t actual[4] = {};
    const int components = fx::test::readUniform(program, m.name.c_str(), actual);
    if (components == 0) continue;  // not used by this program
    ++read;
    ASSERT_EQ(static_cast<std::size_t>(components) * 4, m.bytes) << m.name << ": type differs";
    EXPECT_EQ(std::memcmp(actual, base + m.offset, m.bytes), 0)
        << m.name << " holds " << describe(actual, m.bytes / 4) << ", the record "
        << describe(base + m.offset, m.bytes / 4);
  }
  EXPECT_GT(read, 0) << "the program uses none of the record's uniforms";

  for (const std::string& active : fx::test::activeUniforms(program)) {
    bool known = false;
    for (const Member& m : members) known = known || m.name == active;
    for (const auto& [sampler, unit] : mainSamplers()) {
      if (active != sampler) continue;
      known = true;
      std::uint32_t value[4] = {};
      ASSERT_EQ(fx::test::readUniform(program, sampler.c_str(), value), 1);
      EXPECT_EQ(static_cast<int>(value[0]), unit) << sampler;
    }
    EXPECT_TRUE(known) << "the program uses " << active << ", which no record member sets";
  }
}

class UniformUploadTest : public fx::test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(effect.glState.createVertexArray());
    ASSERT_TRUE(effect.createGpuResources());
  }
  void TearDown() override {
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
  }

  // Draws one beat frame of the shared host framebuffer's size, as the framework does.
  void frame() {
    fx::FrameContext f;
    f.width = static_cast<uint32_t>(gl->width());
    f.height = static_cast<uint32_t>(gl->height());
    f.dt = kDt;
    f.newBeat = true;
    effect.glState.beginFrame(gl->framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
    glViewport(0, 0, gl->width(), gl->height());
  }

  void set(int index, float value) {
    ASSERT_EQ(effect.setFloatParameter(static_cast<std::uint32_t>(index), value), 0u);
    ASSERT_EQ(effect.param(index), value) << "parameter " << index << " clamped";
  }

  static constexpr float kDt = 1.0f / 60.0f;
  Plumora effect;
};

TEST_F(UniformUploadTest, AFrameUploadsTheComputedRecordsUnderTheirOwnNames) {
  // Every number parameter away from its default and from the others, so a uniform set under
  // another's name shows.
  const std::pair<int, float> numbers[] = {
      {Plumora::kSplashHeight, 0.8f},   {Plumora::kStreams, 0.3f},
      {Plumora::kWobble, 0.4f},         {Plumora::kSharpness, 0.35f},
      {Plumora::kDroplets, 0.65f},      {Plumora::kFlowSpeed, 1.3f},
      {Plumora::kDirection, 2.0f},      {Plumora::kReveal, 0.45f},
      {Plumora::kBeatPulse, 0.75f},     {Plumora::kSeed, 37.0f},
      {Plumora::kMirrorPosition, 0.3f}, {Plumora::kContourLines, 0.85f},
      {Plumora::kGrain, 0.9f},          {Plumora::kGloss, 0.15f},
      {Plumora::kGhostText, 0.9f},      {Plumora::kLineWidth, 0.7f},
  };
  for (const auto& [index, value] : numbers) set(index, value);
  for (int channel = 0; channel < 15; ++channel) {
    set(Plumora::kBackgroundColor + channel, 0.05f + 0.06f * static_cast<float>(channel));
  }

  // The four switches take each pair of different values in at least one frame: (mirror, outline,
  // contour lines, transparent) = (1, 0, 0, 0), (0, 1, 1, 0), (0, 1, 0, 1).
  struct Look {
    const char* what;
    float style, mirror, outline, background;
  };
  const Look looks[] = {
      {"Custom, mirror", 7, 1, 2, 0},
      {"Acid Duo, outline", 2, 2, 1, 0},
      {"Custom, outline, transparent", 7, 2, 1, 1},
  };

  InkClock clock;  // follows the instance's clock, which starts at 0 too
  for (const Look& l : looks) {
    SCOPED_TRACE(l.what);
    set(Plumora::kStyle, l.style);
    set(Plumora::kMirrorCopy, l.mirror);
    set(Plumora::kOutlineOnly, l.outline);
    set(Plumora::kBackground, l.background);
    frame();
    ASSERT_EQ(effect.pipeline().skippedFrames(), 0u);

    advanceInkClock(clock, effect.param(Plumora::kFlowSpeed), kDt, true);
    const InkFrameGeometry geometry = test::placedGeometry(effect, gl->width(), gl->height());
    const PlumoraParams params = paramsOf(effect);
    const ResolvedLook look = resolveLook(params);

    InkResources& res = effect.pipeline().resources();
    expectUploaded(res.inkTurb.program(), turbUniforms(params, look, geometry, clock),
                   test::turbMembers(), "ink_turb");
    // The program that drew: the general one or a variant of the look's layers.
    ASSERT_NE(res.lastComposite, nullptr);
    expectUploaded(res.lastComposite->program(), mainUniforms(params, look, geometry, clock),
                   test::mainMembers(), "ink_main");
  }
}

}  // namespace
}  // namespace plumora
