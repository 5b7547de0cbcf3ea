// Instances made in one GL context share its program set: the second compiles nothing, either may
// go first and the last one deletes the programs; an instance in another context builds its own;
// a build from broken sources is never shared; and frames of instances sharing programs leave no
// uniform value behind for one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/plumora.h"
#include "effect/programs/ink_resources.h"
#include "effect/programs/program_set.h"
#include "gl/shader_program.h"
#include "gl/support/gl_test.h"

namespace plumora {
namespace {

using fx::test::GlTest;

// Number of bytes in which two pictures differ (all of the longer's extra bytes count).
std::size_t differingBytes(const std::vector<std::uint8_t>& x, const std::vector<std::uint8_t>& y) {
  std::size_t count = x.size() > y.size() ? x.size() - y.size() : y.size() - x.size();
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) count += x[i] != y[i] ? 1 : 0;
  return count;
}

class ProgramSharingTest : public GlTest {
 protected:
  // An instance as a host makes one: glInit with the viewport, a clock that stands still.
  std::unique_ptr<Plumora> instantiate(int width = fx::test::kHostWidth,
                                       int height = fx::test::kHostHeight) {
    auto effect = std::make_unique<Plumora>();
    effect->setTimeSource([] { return 0.0; });
    // Each frame is compared with the picture of its own values; staged rebuilds meet other
    // instances' frames in StagedRebuildTest.
    effect->pipeline().setStagedRebuilds(false);
    const FFGLViewportStruct viewport{0, 0, static_cast<std::uint32_t>(width),
                                      static_cast<std::uint32_t>(height)};
    EXPECT_EQ(effect->glInit(viewport), FF_SUCCESS);
    return effect;
  }

  static void deinstantiate(std::unique_ptr<Plumora>& effect) {
    EXPECT_EQ(effect->glRelease(), FF_SUCCESS);
    effect.reset();
  }

  // Draws a frame into the host framebuffer of `context` (current), cleared first, and returns
  // its pixels.
  static std::vector<std::uint8_t> frame(Plumora& effect, fx::host::HeadlessGl& context) {
    context.clearHost(1.0f, 0.0f, 1.0f, 1.0f);
    fx::host::HostState host;
    host.framebuffer = context.framebuffer();
    host.viewport[2] = context.width();
    host.viewport[3] = context.height();
    fx::host::applyHostState(host);
    const ProcessOpenGLStruct input{0, 0, nullptr, context.framebuffer()};
    EXPECT_EQ(effect.processFrame(&input), FF_SUCCESS);
    std::vector<std::uint8_t> pixels;
    EXPECT_TRUE(context.readPixels(pixels));
    return pixels;
  }
  std::vector<std::uint8_t> frame(Plumora& effect) { return frame(effect, *gl); }

  static std::vector<GLuint> programNames(Plumora& effect) {
    InkResources& res = effect.pipeline().resources();
    std::vector<GLuint> names;
    for (const InkProgram& p : kInkPrograms) names.push_back((res.*p.program).program());
    return names;
  }
};

TEST_F(ProgramSharingTest, ASecondInstanceCompilesNothingAndEitherMayGoFirst) {
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "the first made goes first" : "the second made goes first");
    const std::uint64_t before = fx::programBuildsStarted();
    auto a = instantiate();
    const std::uint64_t afterFirst = fx::programBuildsStarted();
    EXPECT_GE(afterFirst - before, std::size(kInkPrograms)) << "the first builds every program";
    EXPECT_EQ(listedInkProgramSets(), 1);
    auto b = instantiate();
    EXPECT_EQ(fx::programBuildsStarted(), afterFirst) << "the second instance compiled";
    EXPECT_EQ(listedInkProgramSets(), 1);
    const std::vector<GLuint> names = programNames(*a);
    EXPECT_EQ(programNames(*b), names);
    frame(*a);
    frame(*b);
    // The composite drew with a variant of the shared store (the look's, built at instantiation).
    const fx::ShaderProgram* composite = b->pipeline().resources().lastComposite;
    ASSERT_NE(composite, nullptr);
    const GLuint variant = composite->program();
    EXPECT_NE(composite, &b->pipeline().resources().inkMain);

    std::unique_ptr<Plumora>& goesFirst = firstGoesFirst ? a : b;
    std::unique_ptr<Plumora>& stays = firstGoesFirst ? b : a;
    deinstantiate(goesFirst);
    for (const GLuint name : names) EXPECT_TRUE(fx::test::isProgram(name)) << name;
    EXPECT_TRUE(fx::test::isProgram(variant));
    frame(*stays);
    EXPECT_EQ(fx::test::takeGlError(), 0u);
    deinstantiate(stays);
    for (const GLuint name : names) EXPECT_FALSE(fx::test::isProgram(name)) << name << " leaked";
    EXPECT_FALSE(fx::test::isProgram(variant)) << "the variant leaked";
    EXPECT_EQ(listedInkProgramSets(), 0);
    EXPECT_EQ(fx::host::describeHostState(hostState()), "");
  }
}

TEST_F(ProgramSharingTest, AnInstanceInAnotherContextBuildsItsOwn) {
  auto a = instantiate();
  const std::vector<GLuint> namesA = programNames(*a);
  {
    fx::host::HeadlessGl other;
    ASSERT_TRUE(other.create(fx::test::kHostWidth, fx::test::kHostHeight)) << other.error();
    const std::uint64_t before = fx::programBuildsStarted();
    auto c = instantiate();
    EXPECT_GE(fx::programBuildsStarted() - before, std::size(kInkPrograms));
    EXPECT_EQ(listedInkProgramSets(), 2);
    for (const GLuint name : programNames(*c)) EXPECT_TRUE(fx::test::isProgram(name));
    frame(*c, other);
    deinstantiate(c);
    EXPECT_EQ(listedInkProgramSets(), 1);
    other.destroy();
  }
  ASSERT_TRUE(gl->makeCurrent());
  applyHostState(hostState());
  for (const GLuint name : namesA) EXPECT_TRUE(fx::test::isProgram(name)) << name;
  frame(*a);
  EXPECT_EQ(fx::test::takeGlError(), 0u);
  deinstantiate(a);
  EXPECT_EQ(listedInkProgramSets(), 0);
}

TEST_F(ProgramSharingTest, ABuildFromOtherSourcesIsNeverShared) {
  auto a = instantiate();
  const std::vector<GLuint> namesA = programNames(*a);
  InkProgramSources sources = defaultInkProgramSources();
  sources.inkPaper = "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = oops; }\n";
  InkResources broken;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(createInkResources(broken, sources));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(listedInkProgramSets(), 1);
  EXPECT_NE(broken.inkMask.program(), namesA[0]) << "the broken build took the context's set";
  releaseInkResources(broken);
  for (const GLuint name : namesA) EXPECT_TRUE(fx::test::isProgram(name)) << name;

  const std::uint64_t before = fx::programBuildsStarted();
  auto b = instantiate();
  EXPECT_EQ(fx::programBuildsStarted(), before);
  EXPECT_EQ(programNames(*b), namesA);
  deinstantiate(a);
  deinstantiate(b);
}

// Uniform values live in the program: with programs shared, each frame must set every value it
// draws with. Two looks drawn alternately by two instances of one context, the second at another
// size with another title, seed, place and ink (the same style first, so the same programs and
// variants, then another), each rebuilding its fields in between, must come out as each look
// does drawn alone in a context of its own.
TEST_F(ProgramSharingTest, FramesLeaveNoValueBehindForAnotherInstance) {
  const auto lookB = [](Plumora& e, const char* title, int style) {
    e.setTextParameter(Plumora::kLine1, title);
    e.setFloatParameter(Plumora::kSeed, 77.0f);
    e.setFloatParameter(Plumora::kPositionY, 0.3f);
    e.setFloatParameter(Plumora::kWobble, 0.9f);
    e.setFloatParameter(Plumora::kLineWidth, 0.8f);
    e.setFloatParameter(Plumora::kInkColor, 0.1f);
    e.setFloatParameter(Plumora::kStyle, static_cast<float>(style));
  };
  // Alone: look A with two titles, look B with two titles and in two styles.
  std::vector<std::uint8_t> aloneA[2], aloneB[3];
  const char* titlesA[2] = {"HIGH RISK", "ELSEWHERE"};
  {
    fx::host::HeadlessGl own;
    ASSERT_TRUE(own.create(fx::test::kHostWidth, fx::test::kHostHeight)) << own.error();
    auto ra = instantiate();
    for (int i = 0; i < 2; ++i) {
      ra->setTextParameter(Plumora::kLine1, titlesA[i]);
      aloneA[i] = frame(*ra, own);
    }
    deinstantiate(ra);
    auto rb = instantiate(40, 30);
    lookB(*rb, "WX", 0);
    aloneB[0] = frame(*rb, own);
    lookB(*rb, "YZ", 0);
    aloneB[1] = frame(*rb, own);
    lookB(*rb, "YZ", 3);
    aloneB[2] = frame(*rb, own);
    deinstantiate(rb);
    own.destroy();
  }
  ASSERT_TRUE(gl->makeCurrent());
  EXPECT_NE(differingBytes(aloneA[0], aloneB[0]), 0u);

  auto a = instantiate();
  auto b = instantiate(40, 30);
  a->setTextParameter(Plumora::kLine1, titlesA[0]);
  lookB(*b, "WX", 0);
  EXPECT_EQ(differingBytes(frame(*a), aloneA[0]), 0u) << "A's first frame";
  EXPECT_EQ(differingBytes(frame(*b), aloneB[0]), 0u) << "B's first frame";
  EXPECT_EQ(differingBytes(frame(*a), aloneA[0]), 0u) << "A after B";
  a->setTextParameter(Plumora::kLine1, titlesA[1]);
  EXPECT_EQ(differingBytes(frame(*a), aloneA[1]), 0u) << "A's rebuild";
  lookB(*b, "YZ", 0);
  EXPECT_EQ(differingBytes(frame(*b), aloneB[1]), 0u) << "B's rebuild after A's";
  a->setTextParameter(Plumora::kLine1, titlesA[0]);
  EXPECT_EQ(differingBytes(frame(*a), aloneA[0]), 0u) << "A's rebuild after B's";
  lookB(*b, "YZ", 3);
  EXPECT_EQ(differingBytes(frame(*b), aloneB[2]), 0u) << "B in another style";
  EXPECT_EQ(differingBytes(frame(*a), aloneA[0]), 0u) << "A after B in another style";
  deinstantiate(a);
  deinstantiate(b);
}

}  // namespace
}  // namespace plumora
