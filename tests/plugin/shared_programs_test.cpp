// Instances made in one GL context share its programs, seen through the module: a second instance
// adds no program, and whichever goes first, the last one leaves no GL name of any kind behind.
// An instance in another context makes programs of its own there. A code 19 with another context
// current is refused and takes nothing from the instances that share with it.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include "plugin_fixture.h"

namespace {

using plumora::test::GlModuleTest;

// Live names of each kind the plug-in makes, among the first kScan of the current context.
struct LiveNames {
  int programs = 0;
  int shaders = 0;
  int textures = 0;
  int framebuffers = 0;
  int buffers = 0;
  int vertexArrays = 0;
  bool operator==(const LiveNames&) const = default;
};

constexpr GLuint kScan = 4000;

LiveNames liveNames() {
  LiveNames live;
  for (GLuint name = 1; name <= kScan; ++name) {
    live.programs += glIsProgram(name) == GL_TRUE ? 1 : 0;
    live.shaders += glIsShader(name) == GL_TRUE ? 1 : 0;
    live.textures += glIsTexture(name) == GL_TRUE ? 1 : 0;
    live.framebuffers += glIsFramebuffer(name) == GL_TRUE ? 1 : 0;
    live.buffers += glIsBuffer(name) == GL_TRUE ? 1 : 0;
    live.vertexArrays += glIsVertexArray(name) == GL_TRUE ? 1 : 0;
  }
  return live;
}

std::string describe(const LiveNames& n) {
  return std::to_string(n.programs) + " programs, " + std::to_string(n.shaders) + " shaders, " +
         std::to_string(n.textures) + " textures, " + std::to_string(n.framebuffers) +
         " framebuffers, " + std::to_string(n.buffers) + " buffers, " +
         std::to_string(n.vertexArrays) + " vertex arrays";
}

TEST_F(GlModuleTest, InstancesOfOneContextShareProgramsAndTheLastLeavesNoName) {
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "the first made goes first" : "the second made goes first");
    const LiveNames before = liveNames();
    const std::uint64_t a = instantiate();
    ASSERT_NE(a, 0u);
    const LiveNames withA = liveNames();
    EXPECT_GE(withA.programs - before.programs, 13) << describe(withA);
    const std::uint64_t b = instantiate();
    ASSERT_NE(b, 0u);
    EXPECT_EQ(liveNames().programs, withA.programs) << "the second instance made programs";
    EXPECT_TRUE(module.processFrame(a, gl->framebuffer()));
    EXPECT_TRUE(module.processFrame(b, gl->framebuffer()));
    const LiveNames drawn = liveNames();

    const std::uint64_t goesFirst = firstGoesFirst ? a : b;
    const std::uint64_t stays = firstGoesFirst ? b : a;
    EXPECT_TRUE(module.deinstantiate(goesFirst));
    EXPECT_EQ(liveNames().programs, drawn.programs) << "programs left with the first to go";
    EXPECT_TRUE(module.processFrame(stays, gl->framebuffer()));
    EXPECT_EQ(hostStateAfterCall(), "");
    EXPECT_TRUE(module.deinstantiate(stays));
    const LiveNames after = liveNames();
    EXPECT_EQ(after, before) << "left behind: " << describe(after)
                             << "; before: " << describe(before);
  }
}

TEST_F(GlModuleTest, AnotherContextGetsItsOwnProgramsAndAForeignCode19TakesNothing) {
  const LiveNames before = liveNames();
  const std::uint64_t a = instantiate();
  const std::uint64_t b = instantiate();
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  const LiveNames withBoth = liveNames();

  fx::host::HeadlessGl other;
  ASSERT_TRUE(other.create(kWidth, kHeight)) << other.error();  // now current
  const LiveNames otherBefore = liveNames();
  const std::uint64_t c = instantiate();
  ASSERT_NE(c, 0u);
  EXPECT_GE(liveNames().programs - otherBefore.programs, 13) << "no programs of its own";
  EXPECT_TRUE(module.processFrame(c, other.framebuffer()));
  // b's context is not current: refused, and nothing of the context current is deleted.
  const LiveNames otherWithC = liveNames();
  EXPECT_FALSE(module.deinstantiate(b));
  EXPECT_EQ(liveNames(), otherWithC);
  EXPECT_TRUE(module.deinstantiate(c));
  EXPECT_EQ(liveNames(), otherBefore);
  other.destroy();

  ASSERT_TRUE(gl->makeCurrent());
  fx::host::applyHostState(host);
  EXPECT_EQ(liveNames(), withBoth) << "the refused code 19 took something";
  EXPECT_TRUE(module.processFrame(a, gl->framebuffer()));
  EXPECT_TRUE(module.processFrame(b, gl->framebuffer()));
  EXPECT_EQ(hostStateAfterCall(), "");
  EXPECT_TRUE(module.deinstantiate(b));
  EXPECT_TRUE(module.deinstantiate(a));
  EXPECT_EQ(liveNames(), before);
}

}  // namespace
