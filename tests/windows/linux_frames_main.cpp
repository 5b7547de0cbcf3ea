// plumora_linux_frames: the Linux side of the Windows comparison. Draws every frame case with the
// Linux module on the EGL context and writes <out dir>/<case>.png; the Windows test program,
// run under Wine next, compares its own pictures with these.
//   plumora_linux_frames <module path> <out dir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_cases.h"
#include "host/headless_gl.h"
#include "host/plugin_module.h"
#include "host/png_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plumora_linux_frames <module path> <out dir>\n");
    return 2;
  }
  using namespace plumora::test;
  // Read by the module at its first frame: set before anything is drawn.
  setenv("ZARUV_FIXED_DT", kFixedStep, 1);
  fx::host::HeadlessGl gl;
  if (!gl.create(kFrameWidth, kFrameHeight)) {
    std::fprintf(stderr, "plumora_linux_frames: %s\n", gl.error().c_str());
    return 1;
  }
  fx::host::PluginModule module;
  if (!module.load(argv[1]) || !module.initialise()) {
    std::fprintf(stderr, "plumora_linux_frames: %s\n", module.error().c_str());
    return 1;
  }
  int failures = 0;
  for (const FrameCase& c : frameCases()) {
    std::vector<std::uint8_t> rgba;
    std::string error;
    const std::string path = std::string(argv[2]) + "/" + c.name + ".png";
    if (!renderFrameCase(module, gl, c, rgba, error) ||
        !fx::host::writePng(path, kFrameWidth, kFrameHeight, rgba.data())) {
      std::fprintf(stderr, "plumora_linux_frames: %s: %s\n", c.name,
                   error.empty() ? ("cannot write " + path).c_str() : error.c_str());
      ++failures;
    }
  }
  module.deinitialise();
  std::printf("plumora_linux_frames: %zu pictures in %s\n", frameCases().size() - failures,
              argv[2]);
  return failures == 0 ? 0 : 1;
}
