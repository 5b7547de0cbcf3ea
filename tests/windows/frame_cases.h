// The deterministic pictures both platforms draw for the Windows-against-Linux comparison: the
// same cases, size, frame count and fixed time step, drawn the same way by the same host code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fx::host {
class HeadlessGl;
class PluginModule;
}  // namespace fx::host

namespace plumora::test {

constexpr int kFrameWidth = 320;  // px
constexpr int kFrameHeight = 180;
constexpr int kFrameCount = 24;                    // frames drawn before the read-back
constexpr const char* kFixedStep = "0.016666667";  // ZARUV_FIXED_DT, seconds

struct FrameCase {
  const char* name;
  std::vector<std::pair<const char*, float>> params;  // parameter name, value in its own units
};

// A spread of looks: plain, two-colour, grain (noise), mirror, both ink directions and a
// transparent background.
const std::vector<FrameCase>& frameCases();

// Draws the case in a fresh instance of the initialised module into the kFrameWidth x
// kFrameHeight host framebuffer and reads it back (rows top-down). The host state is checked
// after every plug-in call; false with error naming the first failure or state difference.
bool renderFrameCase(fx::host::PluginModule& module, fx::host::HeadlessGl& gl, const FrameCase& c,
                     std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace plumora::test
