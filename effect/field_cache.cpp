#include "effect/field_cache.h"

#include "effect/plumora.h"

namespace plumora {

FieldKey fieldKeyOf(const Plumora& effect, int maskW, int maskH) {
  FieldKey key;
  key.line1Revision = effect.textRevision(Plumora::kLine1);
  key.line2Revision = effect.textRevision(Plumora::kLine2);
  // An option is used as the integer part of its value plus 0.5.
  key.font = static_cast<int>(effect.param(Plumora::kFont) + 0.5f);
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

}  // namespace plumora
