// The ink pipeline's GL objects: the programs of kInkPrograms built in order with the first
// failure stopping the rest, the targets a frame creates (formats and filters of kInkTargets,
// sizes), the stand-ins bound for a look without glow or paper, and release of every object.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "effect/frame/ink_pipeline.h"
#include "effect/plumora.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_loader.h"
#include "host/headless_gl.h"
#include "shaders/geometry.h"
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

TEST_F(GpuResourcesTest, AFailedProgramStopsTheRestAndReleaseDeletesWhatWasBuilt) {
  const char* broken =
      "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = oops; }\n";
  constexpr std::size_t kCount = std::size(kInkPrograms);
  for (std::size_t failing = 0; failing < kCount; ++failing) {
    const InkProgram& entry = kInkPrograms[failing];
    // A source shared with an earlier program fails there first.
    bool shared = false;
    for (std::size_t i = 0; i < failing; ++i)
      shared = shared || kInkPrograms[i].source == entry.source;
    if (shared) continue;
    SCOPED_TRACE(entry.name);
    InkProgramSources sources = defaultInkProgramSources();
    sources.*entry.source = broken;
    InkResources res;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(createInkResources(res, sources));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind(std::string("[REZOV] shader ") + entry.name + " failed:\n", 0), 0u)
        << printed;
    for (std::size_t i = 0; i < kCount; ++i) {
      EXPECT_EQ((res.*kInkPrograms[i].program).program() != 0, i < failing) << kInkPrograms[i].name;
    }
    EXPECT_EQ(res.mesh.vertexArray, 0u);
    EXPECT_EQ(res.mesh.buffer, 0u);

    releaseInkResources(res);
    releaseInkResources(res);
    for (const InkProgram& p : kInkPrograms) EXPECT_EQ((res.*p.program).program(), 0u) << p.name;
  }
}

TEST_F(GpuResourcesTest, AFrameCreatesTheFieldTargetsAndReleaseDeletesEveryObject) {
  ASSERT_TRUE(effect.createGpuResources());
  InkResources& res = effect.pipeline().resources();
  for (const InkProgram& p : kInkPrograms) EXPECT_NE((res.*p.program).program(), 0u) << p.name;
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
    GLenum filter;
  };
  // The field and turbulence targets, as their table rows say; the scratch targets of the rebuild
  // stay for the next rebuild at this size.
  std::vector<Expected> persistent;
  for (const InkTarget& t : kInkTargets) {
    if (t.size == TargetSize::kMask) {
      persistent.push_back({t.name, &(res.*t.target), t.format, 640, 360, t.filter});
    } else if (t.size == TargetSize::kTurbulence) {
      persistent.push_back({t.name, &(res.*t.target), t.format, 320, 405, t.filter});
    }
  }
  ASSERT_EQ(persistent.size(), 11u) << "six fields, four scratch targets, the turbulence";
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
  ASSERT_NE(res.glowStandIn.name, 0u);
  ASSERT_NE(res.paperStandIn.name, 0u);
  textures.push_back(res.glowStandIn.name);
  textures.push_back(res.paperStandIn.name);
  EXPECT_EQ(effect.pipeline().fieldCache().placement.loadedFont, 7);

  effect.releaseGpuResources();
  for (const InkProgram& p : kInkPrograms) EXPECT_EQ((res.*p.program).program(), 0u) << p.name;
  EXPECT_EQ(res.mesh.vertexArray, 0u);
  EXPECT_EQ(res.atlas.texture.name, 0u);
  EXPECT_EQ(effect.pipeline().fieldCache().placement.loadedFont, -1);
  for (const Expected& e : persistent) EXPECT_TRUE(e.target->empty()) << e.name;
  for (GLuint name : textures) EXPECT_FALSE(isTexture(name)) << "texture " << name << " leaked";
  for (GLuint name : framebuffers) EXPECT_FALSE(isFramebuffer(name)) << "framebuffer " << name;
  effect.releaseGpuResources();  // safe twice
}

// The general program samples the glow and paper units in every look. The driver compiles its code
// for the formats, filters and power-of-two sides of the textures bound there, so in a look without
// glow or paper the stand-ins must match the real textures in all three, or the first switch to
// such a look compiles the largest program again. They read as an unbound unit does.
TEST_F(GpuResourcesTest, TheStandInsMatchTheTexturesTheyStandFor) {
  using GetTexImageFn = void (*)(GLenum, GLint, GLenum, GLenum, void*);
  auto getTexImage = reinterpret_cast<GetTexImageFn>(fx::resolveGlProc("glGetTexImage"));
  ASSERT_NE(getTexImage, nullptr);
  const auto isPowerOfTwo = [](int x) { return x > 0 && (x & (x - 1)) == 0; };
  struct Case {
    int width, height;
  };
  // Frame sides with and without powers of two, and glow columns with and without one.
  const Case cases[] = {{1920, 1080}, {1024, 1024}, {2048, 1080}, {64, 48}, {1920, 1080}};
  InkResources res;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    ASSERT_TRUE(ensureStandIns(res, c.width, c.height));
    struct Checked {
      const fx::Texture2D& standIn;
      fx::RenderTarget InkResources::*realRow;
      int realWidth, realHeight;
    };
    const Checked checked[] = {
        {res.glowStandIn, &InkResources::glowB, ink::glowColumns(c.width, c.height),
         ink::kGlowRows},
        {res.paperStandIn, &InkResources::paper, c.width, c.height},
    };
    for (const Checked& k : checked) {
      const InkTarget* row = nullptr;
      for (const InkTarget& t : kInkTargets) row = t.target == k.realRow ? &t : row;
      ASSERT_NE(row, nullptr);
      SCOPED_TRACE(row->name);
      EXPECT_EQ(k.standIn.internalFormat, row->format);
      EXPECT_EQ(isPowerOfTwo(k.standIn.width), isPowerOfTwo(k.realWidth));
      EXPECT_EQ(isPowerOfTwo(k.standIn.height), isPowerOfTwo(k.realHeight));
      glBindTexture(GL_TEXTURE_2D, k.standIn.name);
      GLint filter = 0;
      reinterpret_cast<GetTexParameterivFn>(fx::resolveGlProc("glGetTexParameteriv"))(
          GL_TEXTURE_2D, kTextureMinFilter, &filter);
      EXPECT_EQ(filter, static_cast<GLint>(row->filter));
      std::vector<float> texels(static_cast<std::size_t>(k.standIn.width * k.standIn.height) * 4);
      getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
      glBindTexture(GL_TEXTURE_2D, 0);
      for (std::size_t i = 0; i < texels.size(); ++i) {
        EXPECT_EQ(texels[i], i % 4 == 3 ? 1.0f : 0.0f) << "component " << i;
      }
    }
  }
  releaseInkResources(res);
  EXPECT_EQ(res.glowStandIn.name, 0u);
  EXPECT_EQ(res.paperStandIn.name, 0u);
}

}  // namespace
}  // namespace plumora
