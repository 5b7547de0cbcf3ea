// A host that breaks the rules the plug-in cannot enforce: ids kept after code 19, calls with
// another GL context current or none, viewports no driver texture can hold, a viewport without an
// area. Each is answered with a failure (and a log line where the host can act on it), never with
// a use of freed memory or of another context's objects.
#include <EGL/egl.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

using plumora::test::GlModuleTest;

std::vector<std::string> misuseLines;
void collectMisuseLine(const char* line) {
  misuseLines.emplace_back(line);
}

class HostMisuseTest : public GlModuleTest {
 protected:
  void SetUp() override {
    GlModuleTest::SetUp();
    misuseLines.clear();
    module.setLogCallback(&collectMisuseLine);
  }
  void TearDown() override {
    module.setLogCallback(nullptr);
    GlModuleTest::TearDown();
  }
  // True when some log line holds `part`.
  static bool logged(const std::string& part) {
    return std::any_of(misuseLines.begin(), misuseLines.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  }
  bool frame(std::uint64_t id) const { return module.processFrame(id, gl->framebuffer()); }
};

// The allocator hands a freed instance's memory to the next one; the ids must not follow it.
TEST_F(HostMisuseTest, AnIdKeptAfterDeinstantiationNeverNamesANewInstance) {
  std::vector<std::uint64_t> stale;
  for (int round = 0; round < 10; ++round) {
    const std::uint64_t id = instantiate();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(std::count(stale.begin(), stale.end(), id), 0) << "round " << round;
    for (const std::uint64_t old : stale) {
      EXPECT_FALSE(frame(old)) << "a stale id drew a frame in round " << round;
      EXPECT_FALSE(module.deinstantiate(old)) << "a stale id deinstantiated in round " << round;
    }
    EXPECT_TRUE(frame(id));
    ASSERT_TRUE(module.deinstantiate(id));
    stale.push_back(id);
  }
  EXPECT_EQ(hostStateAfterCall(), "");
}

// Code 19 or a frame while another context is current, or none: GL names are per context, so
// deleting ours there would delete that context's objects of the same names.
TEST_F(HostMisuseTest, CallsWithoutTheInstancesContextCurrentTouchNoGl) {
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(frame(id));
  const EGLDisplay display = eglGetCurrentDisplay();

  fx::host::HeadlessGl other;
  ASSERT_TRUE(other.create(16, 16)) << other.error();  // now current
  std::vector<GLuint> textures(40);
  glGenTextures(40, textures.data());
  for (const GLuint texture : textures) glBindTexture(GL_TEXTURE_2D, texture);
  glBindTexture(GL_TEXTURE_2D, 0);

  struct Case {
    const char* current;
    bool none;
  };
  for (const Case c : {Case{"another context", false}, Case{"no context", true}}) {
    SCOPED_TRACE(c.current);
    misuseLines.clear();
    if (c.none) {
      ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    }
    EXPECT_FALSE(frame(id));
    EXPECT_FALSE(module.deinstantiate(id));
    // Said once per cause in the process: the second case repeats the first.
    if (!c.none) {
      EXPECT_TRUE(logged("deinstantiated without its GL context current")) << "nothing said";
      EXPECT_TRUE(logged("frame was asked for without the instance's GL context current"));
    }
    if (!c.none) {
      const auto alive = std::count_if(textures.begin(), textures.end(),
                                       [](GLuint t) { return glIsTexture(t) == GL_TRUE; });
      EXPECT_EQ(alive, 40) << "the other context's textures were deleted";
    } else {
      ASSERT_TRUE(other.makeCurrent());
    }
  }
  glDeleteTextures(40, textures.data());
  other.destroy();

  // With its own context current again the instance is whole and goes cleanly.
  ASSERT_TRUE(gl->makeCurrent());
  fx::host::applyHostState(host);
  EXPECT_TRUE(frame(id));
  EXPECT_TRUE(module.deinstantiate(id));
  EXPECT_EQ(hostStateAfterCall(), "");
}

// A side beyond the driver's largest texture: the frame-sized paper cannot be made. Refused at
// instantiation and at resize, with a line naming the texture, and frames fail until a resize
// brings the viewport back within.
TEST_F(HostMisuseTest, AViewportBeyondTheLargestTextureIsRefusedAndSaid) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ASSERT_GT(largest, 0);
  const auto beyond = static_cast<std::uint32_t>(largest) + 1;
  const FFGLViewportStruct wide{0, 0, beyond, 100};
  const FFGLViewportStruct tall{0, 0, 100, beyond};
  const std::string said = "needs the paper texture at that size";

  EXPECT_EQ(module.instantiate(wide), 0u);
  EXPECT_TRUE(logged(said)) << (misuseLines.empty() ? "nothing said" : misuseLines.back());
  EXPECT_EQ(hostStateAfterCall(), "");

  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  misuseLines.clear();
  EXPECT_FALSE(module.resize(id, tall));
  EXPECT_TRUE(logged(said));
  EXPECT_FALSE(frame(id));
  EXPECT_TRUE(module.resize(id, FFGLViewportStruct{0, 0, kWidth, kHeight}));
  EXPECT_TRUE(frame(id));
  EXPECT_TRUE(module.deinstantiate(id));
  EXPECT_EQ(hostStateAfterCall(), "");
}

// A viewport without an area instantiates (a resize may follow) and is drawn a pixel wide or
// high, as before; the host's log now says why its picture is empty.
TEST_F(HostMisuseTest, AViewportWithoutAnAreaIsSaid) {
  const FFGLViewportStruct viewports[] = {{0, 0, 0, 0}, {0, 0, 64, 0}, {0, 0, 0, 48}};
  for (const FFGLViewportStruct& viewport : viewports) {
    misuseLines.clear();
    const std::uint64_t id = module.instantiate(viewport);
    ASSERT_NE(id, 0u);
    const std::string said = "viewport is " + std::to_string(viewport.width) + "x" +
                             std::to_string(viewport.height) + ": frames are drawn 1 px";
    EXPECT_TRUE(logged(said)) << said;
    EXPECT_TRUE(frame(id));
    EXPECT_EQ(hostStateAfterCall(), "");
    EXPECT_TRUE(module.deinstantiate(id));
  }
}

}  // namespace
