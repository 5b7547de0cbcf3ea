// When a frame may read the fields of the last rebuild at an offset instead of rebuilding them.
#include "effect/fields/field_shift.h"

#include <gtest/gtest.h>

#include <functional>

namespace plumora {
namespace {

// A cache as left by a rebuild of a 200 x 100 mask with the title's quads in x 50..150, y 30..70.
FieldCache builtCache() {
  FieldCache cache;
  cache.dirty = false;
  cache.key.line1Revision = 3;
  cache.key.size = 0.13f;
  cache.key.positionX = 0.5f;
  cache.key.positionY = 0.5f;
  cache.key.maskW = 200;
  cache.key.maskH = 100;
  cache.titleBox = TitleBox{true, 50.0f, 30.0f, 150.0f, 70.0f};
  return cache;
}

TEST(FieldShiftTest, OnlyAPositionChangeThatKeepsTheTitleOffTheEdgesFollowsByOffset) {
  struct Case {
    const char* name;
    std::function<void(FieldCache&, FieldKey&)> change;
    bool follows;
    float x, y;  // the offset when it follows
  };
  const Case cases[] = {
      {"nothing changed", [](FieldCache&, FieldKey&) {}, true, 0.0f, 0.0f},
      {"Position X", [](FieldCache&, FieldKey& k) { k.positionX = 0.6f; }, true, 0.1f, 0.0f},
      {"Position Y down", [](FieldCache&, FieldKey& k) { k.positionY = 0.3f; }, true, 0.0f, -0.2f},
      {"both", [](FieldCache&, FieldKey& k) { k.positionX = 0.3f, k.positionY = 0.7f; }, true,
       -0.2f, 0.2f},
      {"dirty", [](FieldCache& c, FieldKey&) { c.dirty = true; }, false, 0.0f, 0.0f},
      {"text", [](FieldCache&, FieldKey& k) { k.line1Revision = 4; }, false, 0.0f, 0.0f},
      {"size and position", [](FieldCache&, FieldKey& k) { k.size = 0.2f, k.positionX = 0.6f; },
       false, 0.0f, 0.0f},
      {"mask size", [](FieldCache&, FieldKey& k) { k.maskW = 201; }, false, 0.0f, 0.0f},
      // 50 px to the right edge: 0.25 mask widths reach it, 0.24 do not.
      {"up to the right edge", [](FieldCache&, FieldKey& k) { k.positionX = 0.74f; }, true, 0.24f,
       0.0f},
      {"onto the right edge", [](FieldCache&, FieldKey& k) { k.positionX = 0.75f; }, false, 0.0f,
       0.0f},
      {"over the left edge", [](FieldCache&, FieldKey& k) { k.positionX = 0.2f; }, false, 0.0f,
       0.0f},
      {"over the top", [](FieldCache&, FieldKey& k) { k.positionY = 0.9f; }, false, 0.0f, 0.0f},
      {"over the bottom", [](FieldCache&, FieldKey& k) { k.positionY = 0.1f; }, false, 0.0f, 0.0f},
      {"built on an edge",
       [](FieldCache& c, FieldKey& k) {
         c.titleBox.minX = -2.0f;
         k.positionX = 0.6f;
       },
       false, 0.0f, 0.0f},
      {"built on an edge, not moved", [](FieldCache& c, FieldKey&) { c.titleBox.minX = -2.0f; },
       true, 0.0f, 0.0f},
      {"no line drawn",
       [](FieldCache& c, FieldKey& k) { c.titleBox = TitleBox{}, k.positionX = 0.9f; }, true, 0.0f,
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldCache cache = builtCache();
    FieldKey key = cache.key;
    c.change(cache, key);
    FieldShift shift{9.0f, 9.0f};
    EXPECT_EQ(fieldsFollowTitle(cache, key, shift), c.follows);
    EXPECT_NEAR(shift.x, c.x, 1e-6f);
    EXPECT_NEAR(shift.y, c.y, 1e-6f);
  }
}

}  // namespace
}  // namespace plumora
