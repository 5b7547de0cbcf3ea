// The ink pipeline's GL objects: the eight programs built in order with the first failure stopping
// the rest, the targets a frame creates (formats, sizes, filters), and release of every object.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "effect/frame/ink_pipeline.h"
#include "effect/plumora.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_loader.h"
#include "host/headless_gl.h"
#include "shell/framework/frame_context.h"

namespace plumora {
namespace {

using GetTexParameterivFn = void (*)(GLenum, GLenum, GLint*);
using IsNameFn = GLboolean (*)(GLuint);

constexpr GLenum kTextureMinFilter = 0x2801;

class GpuResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(64, 36)) << "no headless GL context: " << context.error();
    ASSERT_TRUE(fx::ensureGlLoaded());
    ASSERT_TRUE(effect.glState.createVertexArray());
  }
  void TearDown() override {
    effect.releaseGpuResources();
    effect.glState.deleteVertexArray();
  }

  void frame(int width, int height) {
    fx::FrameContext f;
    f.width = static_cast<uint32_t>(width);
    f.height = static_cast<uint32_t>(height);
    f.dt = 1.0f / 60.0f;
    effect.glState.beginFrame(context.framebuffer());
    effect.renderFrame(f);
    effect.glState.endFrame();
  }

  fx::host::HeadlessGl context;
  Plumora effect;
};

std::array<fx::ShaderProgram*, 10> programsOf(InkResources& res) {
  return {&res.inkMask,  &res.inkSeed, &res.inkJfa,  &res.inkSdf,  &res.inkReach0,
          &res.inkReach, &res.inkLean, &res.inkTurb, &res.inkMain, &res.inkGlow};
}

TEST_F(GpuResourcesTest, AFailedProgramStopsTheRestAndReleaseDeletesWhatWasBuilt) {
  const char* const names[] = {"ink_mask",  "ink_seed", "ink_jfa",  "ink_sdf",  "ink_reach0",
                               "ink_reach", "ink_lean", "ink_turb", "ink_main", "ink_glow"};
  const char* broken =
      "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = oops; }\n";
  for (int failing = 0; failing < 10; ++failing) {
    SCOPED_TRACE(names[failing]);
    InkProgramSources sources = defaultInkProgramSources();
    const char** slots[] = {
        &sources.inkMask,  &sources.inkSeed, &sources.inkJfa,  &sources.inkSdf,  &sources.inkReach0,
        &sources.inkReach, &sources.inkLean, &sources.inkTurb, &sources.inkMain, &sources.inkGlow};
    *slots[failing] = broken;
    InkResources res;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(createInkResources(res, sources));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind(std::string("[REZOV] shader ") + names[failing] + " failed:\n", 0), 0u)
        << printed;
    const auto programs = programsOf(res);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(programs[i]->program() != 0, i < failing) << names[i];
    EXPECT_EQ(res.mesh.vertexArray, 0u);
    EXPECT_EQ(res.mesh.buffer, 0u);

    releaseInkResources(res);
    releaseInkResources(res);
    for (fx::ShaderProgram* p : programs) EXPECT_EQ(p->program(), 0u);
  }
}

TEST_F(GpuResourcesTest, AFrameCreatesTheFieldTargetsAndReleaseDeletesEveryObject) {
  ASSERT_TRUE(effect.createGpuResources());
  InkResources& res = effect.pipeline().resources();
  for (fx::ShaderProgram* p : programsOf(res)) EXPECT_NE(p->program(), 0u);
  EXPECT_NE(res.mesh.vertexArray, 0u);
  // No texture before the first frame.
  EXPECT_TRUE(res.coverageMask.empty() && res.turbulence.empty());
  EXPECT_EQ(res.atlas.texture.name, 0u);

  frame(640, 360);  // mask 640 x 360, turbulence 320 x 405 (the unit tier checks the sizes)
  struct Expected {
    const char* name;
    fx::RenderTarget* target;
    GLenum format;
    int width, height;
    GLenum filter = GL_LINEAR;
  };
  // The scratch targets of the rebuild stay for the next rebuild at this size.
  const Expected persistent[] = {
      {"coverage mask", &res.coverageMask, GL_RGBA8, 640, 360},
      {"letter distance field", &res.letterSdf, GL_RG16F, 640, 360},
      {"reach", &res.reach, GL_RGBA16F, 640, 360},
      {"depth", &res.depth, GL_RG16F, 640, 360},
      {"lean", &res.lean, GL_RGBA16F, 640, 360},
      {"open-side flags", &res.open, GL_RGBA8, 640, 360},
      {"turbulence", &res.turbulence, GL_RGBA16F, 320, 405},
      {"seed A", &res.seedA, GL_RG32F, 640, 360, GL_NEAREST},
      {"seed B", &res.seedB, GL_RG32F, 640, 360, GL_NEAREST},
      {"reach scratch", &res.reachScratch, GL_RGBA16F, 640, 360, GL_NEAREST},
      {"lean scratch", &res.leanScratch, GL_RGBA16F, 640, 360, GL_NEAREST},
  };
  auto getTexParameteriv =
      reinterpret_cast<GetTexParameterivFn>(fx::resolveGlProc("glGetTexParameteriv"));
  auto isTexture = reinterpret_cast<IsNameFn>(fx::resolveGlProc("glIsTexture"));
  auto isFramebuffer = reinterpret_cast<IsNameFn>(fx::resolveGlProc("glIsFramebuffer"));
  std::vector<GLuint> textures, framebuffers;
  for (const Expected& e : persistent) {
    SCOPED_TRACE(e.name);
    ASSERT_FALSE(e.target->empty());
    EXPECT_EQ(e.target->color.internalFormat, e.format);
    EXPECT_EQ(e.target->color.width, e.width);
    EXPECT_EQ(e.target->color.height, e.height);
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, e.target->color.name);
    getTexParameteriv(GL_TEXTURE_2D, kTextureMinFilter, &filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(filter, static_cast<GLint>(e.filter));
    textures.push_back(e.target->color.name);
    framebuffers.push_back(e.target->framebuffer);
  }
  ASSERT_NE(res.atlas.texture.name, 0u);
  textures.push_back(res.atlas.texture.name);
  EXPECT_EQ(effect.pipeline().fieldCache().placement.loadedFont, 7);

  effect.releaseGpuResources();
  for (fx::ShaderProgram* p : programsOf(res)) EXPECT_EQ(p->program(), 0u);
  EXPECT_EQ(res.mesh.vertexArray, 0u);
  EXPECT_EQ(res.atlas.texture.name, 0u);
  EXPECT_EQ(effect.pipeline().fieldCache().placement.loadedFont, -1);
  for (const Expected& e : persistent) EXPECT_TRUE(e.target->empty()) << e.name;
  for (GLuint name : textures) EXPECT_FALSE(isTexture(name)) << "texture " << name << " leaked";
  for (GLuint name : framebuffers) EXPECT_FALSE(isFramebuffer(name)) << "framebuffer " << name;
  effect.releaseGpuResources();  // safe twice
}

}  // namespace
}  // namespace plumora
