// The host-state check: after every plug-in call that may touch GL, the context must be back in
// the state a host expects to find: program 0, unit 0 active, no texture on any 2D or 2D-array
// target of any unit, no array/element/uniform/pixel-pack/pixel-unpack buffer, the host's vertex
// array, blending off with ADD and ONE/ZERO for colour and alpha, depth, cull and scissor off, full
// colour and depth masks, every pack and unpack pixel-store parameter at its default, the host
// framebuffer bound, the host viewport and scissor box, the host's sampler objects on every unit,
// the host's polygon mode, and the GL error the host left pending (none unless it left one).
#pragma once

#include <string>
#include <vector>

namespace fx::host {

// What the host itself set up and expects back.
struct HostState {
  unsigned framebuffer = 0;          // bound to GL_FRAMEBUFFER (draw and read)
  int viewport[4] = {0, 0, 0, 0};    // x, y, width, height in px
  unsigned vertexArray = 0;          // the host's own VAO, 0 when it binds none
  int scissorBox[4] = {0, 0, 0, 0};  // x, y, width, height in px (the test itself stays off)
  static constexpr int kSamplerUnits = 8;
  unsigned samplers[kSamplerUnits] = {};  // sampler object bound on units 0..7; 0 on all others
  unsigned polygonMode = 0x1B02;          // GL_FILL, or what the host left (front and back)
  // The GL error the host left pending before the call, GL_NO_ERROR (0) for none; applyHostState
  // does not raise it, the caller does.
  unsigned pendingError = 0;
};

// Returns one readable line per difference from the host default state, empty when clean.
// Reading the error flag clears it.
std::vector<std::string> hostStateDifferences(const HostState& expected);

// Returns the differences joined by newlines, or "" when the state is clean.
std::string describeHostState(const HostState& expected);

// Puts the context into the host default state with the given framebuffer, viewport and VAO
// (used to set up a clean baseline before a plug-in call).
void applyHostState(const HostState& state);

}  // namespace fx::host
