/*
 * Reads a Plumora effect's title texts and layout parameters for a given mask size into two
 * records. The FieldKey is compared to decide whether the distance fields must be rebuilt. The
 * TitleInput is what the coverage mask is drawn from. Both read the same layout parameters, so a
 * change to any of them alters the key.
 */
#include "effect/field_cache.h"

#include "effect/plumora.h"

namespace plumora {

// Texts enter the key as revision counters, so equal keys mean unchanged texts without comparing
// strings.
FieldKey fieldKeyOf(const Plumora& effect, int maskW, int maskH) {
  FieldKey key;
  key.line1Revision = effect.textRevision(Plumora::kLine1);
  key.line2Revision = effect.textRevision(Plumora::kLine2);
  // An option is used as the integer part of its value plus 0.5.
  key.font = static_cast<int>(effect.param(Plumora::kFont) + 0.5f);
  // The floats are copied unrounded; any tiny change makes the keys unequal.
  key.size = effect.param(Plumora::kSize);
  key.tracking = effect.param(Plumora::kTracking);
  key.lineGap = effect.param(Plumora::kLineGap);
  key.positionX = effect.param(Plumora::kPositionX);
  key.positionY = effect.param(Plumora::kPositionY);
  key.letterWidth = effect.param(Plumora::kLetterWidth);
  key.maskW = maskW;
  key.maskH = maskH;
  return key;
}

fx::TitleInput titleInputOf(const Plumora& effect, int maskW, int maskH) {
  fx::TitleInput title;
  title.line1 = effect.text(Plumora::kLine1);
  title.line2 = effect.text(Plumora::kLine2);
  // The font stays the raw parameter value here, unlike the key: 2.3 gives a key font of 2 but a
  // title font of 2.3.
  title.font = effect.param(Plumora::kFont);
  title.size = effect.param(Plumora::kSize);
  title.tracking = effect.param(Plumora::kTracking);
  title.letterWidth = effect.param(Plumora::kLetterWidth);
  title.lineGap = effect.param(Plumora::kLineGap);
  title.positionX = effect.param(Plumora::kPositionX);
  title.positionY = effect.param(Plumora::kPositionY);
  title.maskW = maskW;
  title.maskH = maskH;
  return title;
}

}  // namespace plumora
