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
#include <string>
#include <string_view>
#include <vector>

namespace fx {

// Decodes `text` into `out` until the text ends or `out` is full; returns the code points written.
// Whether the text is UTF-8 is judged on the whole text, also the part that does not fit.
std::size_t decodeUtf8(std::span<std::uint32_t> out, std::string_view text);

// Decodes the whole of `text` into `out` (replacing its contents).
void decodeUtf8(std::vector<std::uint32_t>& out, std::string_view text);

// Returns the title capital of one code point: Latin-1, Latin Extended-A, Romanian's ș ț, the
// Vietnamese letters, Greek and basic Cyrillic. Capitals as a typesetter sets a title in them:
//  - ß becomes the capital sharp s ẞ (one letter for one, so a letter's position in the line and
//    its animation stay where the performer typed them; German spelling allows it since 2017);
//  - Turkish ı becomes I and İ stays; a plain i becomes I, since the text does not say its language
//    (a Turkish title types İ);
//  - Greek drops the tonos (ά → Α, also on typed capitals: Ά → Α), keeps the dialytika
//    (ϊ, ΐ → Ϊ) and maps the final ς to Σ;
//  - ÿ → Ÿ, ſ → S; letters without a capital (ĸ, ŉ) and every other code point stay.
std::uint32_t upperCase(std::uint32_t c);

// Replaces each code point by its capital in place. Where a Greek vowel with tonos precedes ι or
// υ, the pair is read apart, so without the tonos the ι or υ takes the dialytika (μάιος → ΜΑΪΟΣ).
void upperCase(std::span<std::uint32_t> codepoints);

// Appends the UTF-8 form of one code point (any value up to 0x1FFFFF) to `out`.
void appendUtf8(std::string& out, std::uint32_t c);

}  // namespace fx
