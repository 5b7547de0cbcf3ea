#include "text/title_font.h"

#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/text_layout.h"

namespace fx {

void ensureTitleFont(FontAtlas& atlas, TitlePlacement& placement, int fontIndex) {
  if (fontIndex == placement.loadedFont) return;
  atlas.release();
  if (!atlas.load(fontDescriptor(fontIndex))) atlas.load(defaultFont());
  placement.loadedFont = fontIndex;
}

}  // namespace fx
