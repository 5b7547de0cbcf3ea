#include "effect/fields/field_shift.h"

namespace plumora {
namespace {

// Tells whether two keys differ at most in the title position.
bool sameApartFromPosition(FieldKey a, const FieldKey& b) {
  a.positionX = b.positionX;
  a.positionY = b.positionY;
  return a == b;
}

// Tells whether a box of mask px, moved by (dx, dy), lies strictly inside a mask of w x h.
bool insideMask(const TitleBox& box, float dx, float dy, int w, int h) {
  return box.minX + dx > 0.0f && box.minY + dy > 0.0f && box.maxX + dx < static_cast<float>(w) &&
         box.maxY + dy < static_cast<float>(h);
}

}  // namespace

bool fieldsFollowTitle(const FieldCache& cache, const FieldKey& key, FieldShift& shift) {
  shift = FieldShift{};
  if (cache.dirty) return false;
  if (key == cache.key) return true;
  if (!sameApartFromPosition(key, cache.key)) return false;
  // Nothing drawn: the fields hold no letter and the placement was left as it was.
  if (!cache.titleBox.any) return true;
  const float x = key.positionX - cache.key.positionX;
  const float y = key.positionY - cache.key.positionY;
  const float dx = x * static_cast<float>(key.maskW);
  const float dy = y * static_cast<float>(key.maskH);
  if (!insideMask(cache.titleBox, 0.0f, 0.0f, key.maskW, key.maskH) ||
      !insideMask(cache.titleBox, dx, dy, key.maskW, key.maskH)) {
    return false;
  }
  shift.x = x;
  shift.y = y;
  return true;
}

}  // namespace plumora
