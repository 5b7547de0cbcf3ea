// UTF-8 decoding and the title's upper-casing, both free of allocation on the title path.
//
// Decoding repairs broken input silently: a lead byte whose continuation is missing is dropped
// and decoding resumes right after it, a sequence cut off by the end of the text is dropped, stray
// continuation bytes and 0xF8..0xFF are dropped, and U+FEFF is dropped wherever it occurs.
// Overlong forms, surrogates and values above U+10FFFF are passed on as decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fx {

// Decodes `text` into `out` until the text ends or `out` is full; returns the code points written.
std::size_t decodeUtf8(std::span<std::uint32_t> out, std::string_view text);

// Decodes the whole of `text` into `out` (replacing its contents).
void decodeUtf8(std::vector<std::uint32_t>& out, std::string_view text);

// Returns the capital of one code point (Latin-1, Latin Extended-A, the Vietnamese letters);
// every other code point, and letters without a capital in the built-in fonts' range, stay.
std::uint32_t upperCase(std::uint32_t c);

// Replaces each code point by its capital in place.
void upperCase(std::span<std::uint32_t> codepoints);

}  // namespace fx
