#include "text/title_font.h"

#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/text_layout.h"

namespace fx {

void ensureTitleFont(FontAtlas& atlas, TitlePlacement& placement, int fontIndex) {
  if (fontIndex == placement.loadedFont) return;
  atlas.release();
  if (atlas.load(fontDescriptor(fontIndex))) {
    placement.loadedFont = fontIndex;
    return;
  }
  // Not recorded as loaded, so the next placement tries the face again: a face's files may arrive
  // after the instance is made (the web studio fetches them on demand).
  atlas.load(defaultFont());
  placement.loadedFont = -1;
}

}  // namespace fx
