// Where the jump flood starts: from half the mask's power-of-two size when it must be exact
// everywhere, or from the step that carries the farthest distance the composite reads, with the
// distances beyond it held at a cap. Pure arithmetic on the mask size.
#include <gtest/gtest.h>

#include "effect/fields/field_passes.h"

namespace plumora {
namespace {

// Passes of a flood from `start` down to step 1.
int passesFrom(int start) {
  int passes = 1;
  while (start > 1) {
    start /= 2;
    ++passes;
  }
  return passes;
}

TEST(FloodPlan, StartStepAndCapPerMaskSize) {
  struct Case {
    int w, h;
    int wholePasses;  // exact flood
    int usedPasses;   // flood to the farthest distance read
    float farPx;      // cap of the shortened flood; the no-seed distance when it floods whole
  };
  const Case cases[] = {
      {1920, 1080, 11, 9, 348.0f}, {1024, 1024, 10, 9, 330.0f}, {4096, 540, 12, 8, 175.0f},
      {1280, 720, 11, 8, 233.0f},  {128, 128, 7, 7, 9999.5f},   {64, 65, 7, 7, 9999.5f},
      {65, 64, 7, 7, 9999.5f},     {1, 1, 1, 1, 9999.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const FloodPlan whole = floodPlan(c.w, c.h, FloodRange::kWholeMask);
    EXPECT_EQ(passesFrom(whole.startStep), c.wholePasses);
    const FloodPlan used = floodPlan(c.w, c.h, FloodRange::kFarthestUsed);
    EXPECT_EQ(passesFrom(used.startStep), c.usedPasses);
    EXPECT_FLOAT_EQ(used.farPx, c.farPx);
    if (used.startStep < whole.startStep) {
      // Steps s, s / 2, ..., 1 carry a seed 2s - 1 texels: the cap lies within what they carry.
      EXPECT_LE(used.farPx, static_cast<float>(2 * used.startStep - 1));
    }
  }
}

}  // namespace
}  // namespace plumora
