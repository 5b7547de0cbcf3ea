// RenderTarget: a framebuffer whose only colour attachment is one Texture2D, cleared on creation.
#pragma once

#include "gl/gl_api.h"
#include "gl/texture2d.h"

namespace fx {

class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget();

  GLuint framebuffer = 0;  // 0 when empty
  Texture2D color;         // colour attachment 0

  // Creates a framebuffer with a new texture cleared to transparent black. Leaves the caller's
  // framebuffer binding, active unit and unit-0 2D binding as found. On false the target is empty.
  bool create(int width, int height, GLenum internalFormat, GLenum filter, GLenum wrap);

  // Re-creates the target only when it is empty or its size or internal format differ (filter and
  // wrap are not compared). Returns true when it called create, whatever create returned.
  bool ensure(int width, int height, GLenum internalFormat, GLenum filter, GLenum wrap);

  // Deletes the framebuffer and the texture and zeroes every field. Safe twice.
  void release();

  // Tells whether there is no framebuffer (never created, released, or failed).
  bool empty() const { return framebuffer == 0; }

  // Returns how many times create made a texture, over every target of the process: tests and
  // benchmarks read the difference across frames to see that a steady state creates none.
  static unsigned long long textureCreations();
};

}  // namespace fx
