// The title's face in the atlas: the one GL upload of the title, kept apart from layout, which only
// computes.
#pragma once

namespace fx {

class FontAtlas;
struct TitlePlacement;

// Makes the atlas hold built-in face `fontIndex` (entry 0 for an index outside the table, the
// default face when that load fails) unless placement.loadedFont already names it. Records the
// index there only when the face itself loaded; after a failure it stays -1 and the next call
// tries again. Needs the instance's context current.
void ensureTitleFont(FontAtlas& atlas, TitlePlacement& placement, int fontIndex);

}  // namespace fx
