// Shared set-up of the plugin tier: the built module loaded fresh for each test (so process-wide
// state such as the query instance starts absent), and a headless GL context with a host
// framebuffer for the tests that instantiate.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/headless_gl.h"
#include "host/host_state.h"
#include "host/plugin_module.h"

namespace plumora::test {

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module.load(PLUMORA_MODULE_PATH)) << module.error(); }
  void TearDown() override {
    module.deinitialise();
    module.unload();
  }

  fx::host::PluginModule module;
};

// ModuleTest with a 64 x 48 host framebuffer on a headless 4.1 core context. A machine without a
// context fails here, loudly.
class GlModuleTest : public ModuleTest {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    ModuleTest::SetUp();
    gl = std::make_unique<fx::host::HeadlessGl>();
    ASSERT_TRUE(gl->create(kWidth, kHeight)) << "no headless GL context: " << gl->error();
    host.framebuffer = gl->framebuffer();
    host.viewport[2] = kWidth;
    host.viewport[3] = kHeight;
    fx::host::applyHostState(host);
  }
  void TearDown() override {
    ModuleTest::TearDown();
    gl.reset();
  }

  // The host state after a plug-in call; "" when clean.
  std::string hostStateAfterCall() const { return fx::host::describeHostState(host); }

  std::uint64_t instantiate() const {
    const FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    return module.instantiate(viewport);
  }

  std::unique_ptr<fx::host::HeadlessGl> gl;
  fx::host::HostState host;
};

}  // namespace plumora::test
