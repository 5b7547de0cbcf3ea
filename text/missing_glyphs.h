// The characters of a title that a face cannot draw: the layout shows each of them as "?", and the
// renderer and the studio name them so the performer learns which letters the face lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fx {

struct FontFace;

// Writes to `out` the distinct code points of a title line (UTF-8, as the performer typed it)
// that the face has no glyph for once the line is in the capitals it is drawn in, in order of
// first appearance; a space or no-break space is never listed. Returns how many it wrote (at most
// out.size()). Only the part of the line that is drawn counts (kMaxLineCodePoints code points).
std::size_t missingGlyphs(std::span<std::uint32_t> out, const FontFace& font,
                          std::string_view utf8Line);

// The missing characters of both title lines as one UTF-8 text, separated by spaces ("Ж Я"); ""
// when the face draws every character.
std::string missingGlyphText(const FontFace& font, std::string_view line1, std::string_view line2);

}  // namespace fx
