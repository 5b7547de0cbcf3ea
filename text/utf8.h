// Title text decoding and the title's upper-casing, both free of allocation on the title path.
//
// Hosts hand text over as UTF-8 or in the Windows code page, and nothing says which. A text that
// is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF) is decoded as
// such; U+FEFF is dropped wherever it occurs, and a sequence cut off by the end of the text is
// dropped when the text already holds a whole multi-byte sequence (a buffer cut through the last
// character). Any other text is read as Windows-1252, byte by byte, so no typed letter is lost: the
// five bytes the code page leaves undefined become their C1 code points, which draw as "?".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fx {

// Decodes `text` into `out` until the text ends or `out` is full; returns the code points written.
// Whether the text is UTF-8 is judged on the whole text, also the part that does not fit.
std::size_t decodeUtf8(std::span<std::uint32_t> out, std::string_view text);

// Decodes the whole of `text` into `out` (replacing its contents).
void decodeUtf8(std::vector<std::uint32_t>& out, std::string_view text);

// Returns the capital of one code point (Latin-1, Latin Extended-A, the Vietnamese letters);
// every other code point, and letters without a capital in the built-in fonts' range, stay.
std::uint32_t upperCase(std::uint32_t c);

// Replaces each code point by its capital in place.
void upperCase(std::span<std::uint32_t> codepoints);

}  // namespace fx
