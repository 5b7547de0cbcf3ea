// TrivialPass: the cheapest full-screen pass a machine can draw (one triangle, a colour from the
// interpolated position), the yardstick every plug-in cost is divided by.
#pragma once

namespace bench {

class TrivialPass {
 public:
  // Builds the program and vertex array in the current context. False when the driver refuses.
  bool create();
  // Draws one pass into the bound framebuffer with the current viewport.
  void draw() const;
  void release();

 private:
  unsigned program = 0;
  unsigned vertexArray = 0;
};

}  // namespace bench
