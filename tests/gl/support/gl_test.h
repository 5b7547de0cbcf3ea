// GlTest: the fixture of the GL tier. Every test starts on the shared headless context in the host
// default state (host framebuffer bound, viewport covering it) with no GL error pending. A test
// that cannot get a context fails; it never skips.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gl/gl_api.h"
#include "gl/support/gl_context.h"
#include "host/host_state.h"

namespace fx::test {

// One integer of GL state (glGetIntegerv).
inline GLint getInt(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    gl = sharedGl(why);
    ASSERT_NE(gl, nullptr) << "GL tests need a headless OpenGL 4.1 core context: " << why;
    applyHostState(hostState());
  }

  // The state the host expects back after every call.
  host::HostState hostState() const {
    host::HostState state;
    state.framebuffer = gl->framebuffer();
    state.viewport[2] = gl->width();
    state.viewport[3] = gl->height();
    return state;
  }

  host::HeadlessGl* gl = nullptr;
};

}  // namespace fx::test
