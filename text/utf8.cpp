#include "text/utf8.h"

namespace fx {

namespace {

constexpr std::uint32_t kByteOrderMark = 0xFEFF;

// Windows-1252 from 0x80 to 0x9F. The five bytes the code page leaves undefined (81, 8D, 8F, 90,
// 9D) keep their C1 code points, as Windows' own conversion does; no font has them, so they draw
// as "?". Every other byte of the code page is its Latin-1 code point.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

enum class Sequence { kWhole, kBroken, kCutOff };

// Reads the well-formed UTF-8 sequence starting at bytes[i] (no overlong forms, no surrogates,
// nothing above U+10FFFF) into c and its length into size. kCutOff: every byte present fits, but
// the text ends before the sequence does.
Sequence readSequence(const unsigned char* bytes, std::size_t n, std::size_t i, std::uint32_t& c,
                      std::size_t& size) {
  const unsigned lead = bytes[i];
  // The range the second byte must fall in; it is narrower than 80..BF after the leads where a
  // full range would allow overlong forms (E0, F0), surrogates (ED) or values above U+10FFFF (F4).
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead < 0x80) {
    c = lead;
    size = 1;
    return Sequence::kWhole;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Sequence::kBroken;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
  }
  for (std::size_t k = 1; k < size; ++k) {
    if (i + k >= n) return Sequence::kCutOff;
    const unsigned b = bytes[i + k];
    if (b < low || b > high) return Sequence::kBroken;
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (b & 0x3F);
  }
  return Sequence::kWhole;
}

// Tells whether `text` is to be read as UTF-8. It is when it is well-formed UTF-8, and also when
// its only flaw is a sequence cut off at the end after at least one whole multi-byte sequence: a
// buffer cut through the last character. A lone lead byte at the end of otherwise plain text
// ("CAF" + C9) is Windows-1252, where it is a letter.
bool readsAsUtf8(const unsigned char* bytes, std::size_t n) {
  bool sawMultiByte = false;
  std::size_t i = 0;
  while (i < n) {
    std::uint32_t c = 0;
    std::size_t size = 0;
    switch (readSequence(bytes, n, i, c, size)) {
      case Sequence::kBroken:
        return false;
      case Sequence::kCutOff:
        return sawMultiByte;
      case Sequence::kWhole:
        sawMultiByte = sawMultiByte || size > 1;
        i += size;
        break;
    }
  }
  return true;
}

// Walks `text` and hands each code point to `emit`, which returns false to stop. Well-formed
// UTF-8 is decoded (a cut-off last sequence and byte-order marks are dropped); any other text is
// read as Windows-1252, so every byte becomes a character.
template <typename Emit>
void walkText(std::string_view text, Emit&& emit) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (!readsAsUtf8(bytes, n)) {
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned b = bytes[i];
      const std::uint32_t c = b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : b;
      if (!emit(c)) return;
    }
    return;
  }
  std::size_t i = 0;
  while (i < n) {
    std::uint32_t c = 0;
    std::size_t size = 0;
    if (readSequence(bytes, n, i, c, size) != Sequence::kWhole) return;  // the cut-off tail
    i += size;
    if (c == kByteOrderMark) continue;
    if (!emit(c)) return;
  }
}

}  // namespace

std::size_t decodeUtf8(std::span<std::uint32_t> out, std::string_view text) {
  std::size_t count = 0;
  if (out.empty()) return 0;
  walkText(text, [&](std::uint32_t c) {
    out[count++] = c;
    return count < out.size();
  });
  return count;
}

void decodeUtf8(std::vector<std::uint32_t>& out, std::string_view text) {
  out.clear();
  walkText(text, [&](std::uint32_t c) {
    out.push_back(c);
    return true;
  });
}
std::uint32_t upperCase(std::uint32_t c) {
  if (c >= 0x61 && c <= 0x7A) return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : c - 0x20;  // U+00F7 is the division sign
  // Latin Extended-A pairs capital/small as even/odd here ...
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c & 1u) != 0 && c != 0x131 ? c - 1 : c;  // dotless i has no capital of its own
  }
  // ... and as odd/even here.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) == 0 ? c - 1 : c;
  if (c == 0x1A1 || c == 0x1B0) return c - 1;  // horned o and u
  if (c >= 0x1EA0 && c <= 0x1EF9) return (c & 1u) != 0 ? c - 1 : c;
  return c;
}

void upperCase(std::span<std::uint32_t> codepoints) {
  for (std::uint32_t& c : codepoints) c = upperCase(c);
}

}  // namespace fx
