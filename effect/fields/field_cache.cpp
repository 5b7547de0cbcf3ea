/*
 * Turns a PlumoraParams snapshot and a mask size into two records. The FieldKey holds text
 * revisions and decides when the distance fields are rebuilt. The TitleInput holds the texts
 * themselves, from which the coverage mask is drawn.
 */
#include "effect/fields/field_cache.h"

#include "effect/look/param_table.h"
#include "platform/ffgl_types.h"

namespace plumora {

FieldKey fieldKeyOf(const PlumoraParams& params, int maskW, int maskH) {
  FieldKey key;
  key.line1Revision = params.line1.revision;
  key.line2Revision = params.line2.revision;
  // The key keeps the font option's position from ffOptionPosition, so font values with the same
  // position give equal keys.
  key.font = ffOptionPosition(params.font);
  key.size = params.size;
  key.tracking = params.tracking;
  key.lineGap = params.lineGap;
  key.positionX = params.positionX;
  key.positionY = params.positionY;
  key.letterWidth = params.letterWidth;
  key.maskW = maskW;
  key.maskH = maskH;
  return key;
}

fx::TitleInput titleInputOf(const PlumoraParams& params, int maskW, int maskH) {
  fx::TitleInput title;
  title.line1 = params.line1.text;
  title.line2 = params.line2.text;
  // The raw font value passes through unchanged; only the key reduces it to an option position.
  title.font = params.font;
  title.size = params.size;
  title.tracking = params.tracking;
  title.letterWidth = params.letterWidth;
  title.lineGap = params.lineGap;
  title.positionX = params.positionX;
  title.positionY = params.positionY;
  title.maskW = maskW;
  title.maskH = maskH;
  return title;
}

}  // namespace plumora
