// State a host may leave set when it calls the plug-in (sampler objects on the units the pipeline
// samples, a line or point polygon mode, its own scissor box, a pending GL error, its own vertex
// array), at every moment the plug-in draws something it keeps: instantiation, a rebuild, a
// resize, a re-baked paper, and a plain frame. After each call the host finds its state as it left
// it, and the frames after it look exactly like those of an instance that never met the leftover.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

using plumora::test::GlModuleTest;

class HostLeftoversTest : public GlModuleTest {
 protected:
  void SetUp() override {
    // Both instances advance by the same step per frame, so their pictures can be compared.
    setenv("ZARUV_FIXED_DT", "0.016666667", 1);
    GlModuleTest::SetUp();
    glGenVertexArrays(1, &hostVertexArray);
    glGenSamplers(2, samplers);
    glSamplerParameteri(samplers[0], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers[0], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers[0], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplers[0], GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(samplers[1], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // A host that draws with its own vertex array bound and a box of its own.
    host.vertexArray = hostVertexArray;
    host.scissorBox[2] = kWidth;
    host.scissorBox[3] = kHeight;
    fx::host::applyHostState(host);
  }
  void TearDown() override {
    glDeleteSamplers(2, samplers);
    glDeleteVertexArrays(1, &hostVertexArray);
    GlModuleTest::TearDown();
    unsetenv("ZARUV_FIXED_DT");
  }

  std::uint32_t parameterIndex(const char* name) const {
    for (std::uint32_t i = 0; i < module.parameterCount(); ++i) {
      const char* found = module.parameterName(i);
      if (found != nullptr && std::strcmp(found, name) == 0) return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
  }

  // A clean frame of `id` over a grey host picture; returns the picture.
  std::vector<std::uint8_t> cleanFrame(std::uint64_t id) {
    fx::host::applyHostState(host);
    gl->clearHost(0.5f, 0.5f, 0.5f, 1.0f);
    fx::host::applyHostState(host);
    EXPECT_TRUE(module.processFrame(id, gl->framebuffer()));
    std::vector<std::uint8_t> pixels;
    EXPECT_TRUE(gl->readPixels(pixels));
    fx::host::applyHostState(host);
    return pixels;
  }

  GLuint hostVertexArray = 0;
  GLuint samplers[2] = {0, 0};
};

std::size_t differingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

struct Leftover {
  const char* name;
  // Sets the state in GL and records it in the host's expectation.
  std::function<void(fx::host::HostState&, const GLuint*)> leave;
};

TEST_F(HostLeftoversTest, NeitherTheCallNorTheFramesAfterItAreSpoilt) {
  const auto samplerOnEveryUnit = [](int which) {
    return [which](fx::host::HostState& state, const GLuint* made) {
      for (int unit = 0; unit < fx::host::HostState::kSamplerUnits; ++unit) {
        glBindSampler(static_cast<GLuint>(unit), made[which]);
        state.samplers[unit] = made[which];
      }
    };
  };
  const auto polygonMode = [](GLenum mode) {
    return [mode](fx::host::HostState& state, const GLuint*) {
      glPolygonMode(GL_FRONT_AND_BACK, mode);
      state.polygonMode = mode;
    };
  };
  const Leftover leftovers[] = {
      {"sampler NEAREST/REPEAT on units 0-7", samplerOnEveryUnit(0)},
      {"sampler LINEAR_MIPMAP_LINEAR on units 0-7", samplerOnEveryUnit(1)},
      {"polygon mode LINE", polygonMode(GL_LINE)},
      {"polygon mode POINT", polygonMode(GL_POINT)},
      {"a scissor box of the host's",
       [](fx::host::HostState& state, const GLuint*) {
         glScissor(3, 5, 17, 11);
         const int box[4] = {3, 5, 17, 11};
         std::memcpy(state.scissorBox, box, sizeof box);
       }},
      {"a pending GL error",
       [](fx::host::HostState& state, const GLuint*) {
         glEnable(0xFFFF);
         state.pendingError = GL_INVALID_ENUM;
       }},
  };
  const std::uint32_t line1 = parameterIndex("Line 1");
  const std::uint32_t seed = parameterIndex("Seed");
  const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};

  for (const Leftover& leftover : leftovers) {
    SCOPED_TRACE(leftover.name);
    fx::host::HostState odd = host;
    // Runs `call` with the leftover in place; the host must find it as it left it.
    const auto withLeftover = [&](const char* moment, const std::function<void()>& call) {
      fx::host::applyHostState(host);
      odd = host;
      leftover.leave(odd, samplers);
      call();
      EXPECT_EQ(fx::host::describeHostState(odd), "") << "after " << moment;
      fx::host::applyHostState(host);
    };

    const std::uint64_t clean = module.instantiate(viewport);
    std::uint64_t spoilt = 0;
    withLeftover("instantiation", [&] { spoilt = module.instantiate(viewport); });
    ASSERT_NE(clean, 0u);
    ASSERT_NE(spoilt, 0u);

    struct Moment {
      const char* name;
      std::function<void(std::uint64_t)> prepare;  // a host call that changes no GL state
      bool frame;                                  // the moment is the frame after prepare
    };
    int titles = 0;
    const Moment moments[] = {
        {"instantiation", [](std::uint64_t) {}, false},
        {"a title change frame",
         [&](std::uint64_t id) {
           module.setParameterText(id, line1, titles % 2 == 0 ? "LOW RISK" : "HIGH RISK");
         },
         true},
        {"a resize frame",
         [&](std::uint64_t id) {
           module.resize(id, FFGLViewportStruct{0, 0, kWidth + 16, kHeight - 8});
         },
         true},
        {"a seed change frame", [&](std::uint64_t id) { module.setParameter(id, seed, 42.0f); },
         true},
        {"a steady frame", [](std::uint64_t) {}, true},
    };
    for (const Moment& moment : moments) {
      SCOPED_TRACE(moment.name);
      moment.prepare(clean);
      moment.prepare(spoilt);
      ++titles;
      if (moment.frame) {
        cleanFrame(clean);
        withLeftover(moment.name,
                     [&] { EXPECT_TRUE(module.processFrame(spoilt, gl->framebuffer())); });
      }
      for (int after = 0; after < 2; ++after) {
        const std::vector<std::uint8_t> want = cleanFrame(clean);
        EXPECT_EQ(differingBytes(cleanFrame(spoilt), want), 0u) << "clean frame " << after;
      }
    }
    EXPECT_TRUE(module.deinstantiate(clean));
    EXPECT_TRUE(module.deinstantiate(spoilt));
    EXPECT_EQ(hostStateAfterCall(), "");
  }
}

}  // namespace
