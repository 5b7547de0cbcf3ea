// The composite uniforms of a plain look at 1080p, for tests that reason about which layers and
// which pixels a frame draws: rising ink with droplets, paper, filled letters, the default streams
// and a clock of 2.5 s.
#pragma once

#include "effect/frame/frame_uniforms.h"

namespace plumora::test {

inline MainUniforms plainLook() {
  MainUniforms u;
  u.dir = 0;
  u.drops = 0.35f;
  u.grain = 0.3f;
  u.outline = 0;
  u.neonGlow = 0;
  u.splash = 0.275f;
  u.reveal = 1.0f;
  u.streams = 2.6f;
  u.turbScale = 0.3f / 23.2f;
  u.thresh = 1.395f;
  u.aspect = 16.0f / 9.0f;
  u.maskH = 1080.0f;
  u.pxH = 1.0f / 1080.0f;
  u.linePx = 2.0f;
  u.mirrorAxis = 0.53f;
  u.time = 2.5f;
  return u;
}

}  // namespace plumora::test
