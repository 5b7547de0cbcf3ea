// Title layout: glyph and kerning lookup, one line laid out in em, the ink box of a line, and
// placeTitle, which turns the two title lines into glyph quads in coverage-mask pixels.
//
// Units: layout works in em with the origin at the start of the line on its baseline (x right,
// y up); placeTitle works in mask pixels (origin bottom-left, y up) and reports vertical positions
// in frame heights (mask rows / maskH). Nothing here allocates except layoutLine's output vector.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/font_table.h"

namespace fx {

class FontAtlas;
struct FontFace;
class GlyphMesh;

// Longest title line in code points; the rest of a longer line is cut.
inline constexpr int kMaxLineCodePoints = 64;

// One drawn glyph of a laid-out line.
struct GlyphQuad {
  float x0, y0, x1, y1;  // plane box at the pen: left, bottom, right, top, em (y up)
  float s0, t0, s1, t1;  // atlas box / atlas size: texture coordinates of the same corners
  int index;             // indexBase + position of the code point in the line (drawn or not)
  std::uint32_t codepoint;
};

// Ink box of a line laid out at the origin, em (y up).
struct InkBox {
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
};

// Decodes one title line into `storage`, cut to kMaxLineCodePoints, in the capitals the face draws:
// upper-cased, except that a letter whose capital the face lacks, while it has the letter as
// typed, stays as typed. Returns the code points (a view of `storage`).
std::span<const std::uint32_t> titleLine(std::array<std::uint32_t, kMaxLineCodePoints>& storage,
                                         const FontFace& font, std::string_view utf8);

// Returns the glyph record of code point c, or null when the font has none (or no table).
const GlyphRecord* findGlyph(const FontFace& font, std::uint32_t c);

// Returns the kerning adjustment between two code points in em; 0 when the pair is not listed.
float kerningBetween(const FontFace& font, std::uint32_t left, std::uint32_t right);

// Lays out one line with tracking (em added after every glyph) from (originX, baselineY), appends
// one quad per drawn glyph to quads and returns the advance width in em (0 for an empty line).
// Missing characters use "?", U+00A0 the space; a character with neither is skipped.
float layoutLine(std::vector<GlyphQuad>& quads, const FontFace& font,
                 std::span<const std::uint32_t> line, float tracking, float originX = 0.0f,
                 float baselineY = 0.0f, int indexBase = 0);

// Measures the ink of a line laid out at the origin: the union of its quads shrunk by the atlas
// box margin. False when nothing would be drawn.
bool measureInk(InkBox& box, const FontFace& font, std::span<const std::uint32_t> line,
                float tracking);

// Title texts and layout parameters, in the parameters' own units.
struct TitleInput {
  std::string_view line1;    // UTF-8
  std::string_view line2;    // UTF-8
  float font = 7.0f;         // "Font": the face, rounded half up; loaded by ensureTitleFont
  float size = 0.13f;        // "Size": cap height as a fraction of the mask height
  float tracking = 0.0f;     // "Tracking": em after each glyph
  float letterWidth = 0.8f;  // "Letter Width": horizontal stretch
  float lineGap = 0.03f;     // "Line Gap": fraction of the mask height between the lines
  float positionX = 0.5f;    // "Position X": centre of each line, fraction of the mask width
  float positionY = 0.26f;   // "Position Y": centre of the block, fraction of the height (y up)
  int maskW = 0;             // coverage mask size, px
  int maskH = 0;
};

// What the effect keeps between placements.
struct TitlePlacement {
  int loadedFont = -1;  // table index of the font in the atlas; -1 after a GL release
  // Line 1 baseline, Line 1 cap top, Line 2 baseline, Line 2 cap top, frame heights (y up).
  float lineY[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float blockTop = 0.5f;  // cap top of the block's upper line, frame heights
};

// Fills the mesh with the visible lines' quads in the atlas's face and updates lineY and blockTop;
// no GL work (the font is the caller's to load, see ensureTitleFont). A line is visible only when
// the atlas has a texture. Returns the number of visible lines; with 0 the mesh and the
// placement's lines are left untouched.
int placeTitle(const TitleInput& input, const FontAtlas& atlas, GlyphMesh& mesh,
               TitlePlacement& placement);

}  // namespace fx
