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

namespace {

// Greek vowels with tonos, small and capital, as their bare capital: Greek set in capitals drops
// the accent. Indexed by code point - 0x386 for U+0386..U+038F, 0 where the code point is not one.
constexpr std::uint16_t kGreekTonosCapital[10] = {0x391, 0,     0x395, 0x397, 0x399,
                                                  0,     0x39F, 0,     0x3A5, 0x3A9};

// A small vowel with tonos (U+03AC..U+03AF, U+03CC..U+03CE) as its bare capital; 0 for others.
std::uint32_t greekSmallTonosCapital(std::uint32_t c) {
  switch (c) {
    case 0x3AC:
      return 0x391;  // ά
    case 0x3AD:
      return 0x395;  // έ
    case 0x3AE:
      return 0x397;  // ή
    case 0x3AF:
      return 0x399;  // ί
    case 0x3CC:
      return 0x39F;  // ό
    case 0x3CD:
      return 0x3A5;  // ύ
    case 0x3CE:
      return 0x3A9;  // ώ
    default:
      return 0;
  }
}

// True when c is a Greek vowel carrying tonos, small or capital.
bool hasTonos(std::uint32_t c) {
  return greekSmallTonosCapital(c) != 0 ||
         (c >= 0x386 && c <= 0x38F && kGreekTonosCapital[c - 0x386] != 0);
}

}  // namespace

std::uint32_t upperCase(std::uint32_t c) {
  if (c >= 0x61 && c <= 0x7A) return c - 0x20;
  if (c == 0xDF) return 0x1E9E;                                 // ß: the capital sharp s ẞ
  if (c == 0xFF) return 0x178;                                  // ÿ
  if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : c - 0x20;  // U+00F7 is the division sign
  if (c == 0x131) return 'I';                                   // dotless ı: Turkish I
  if (c == 0x17F) return 'S';                                   // long s
  // Latin Extended-A pairs capital/small as even/odd here ...
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c & 1u) != 0 ? c - 1 : c;  // (U+0130 İ is even: it stays)
  }
  // ... and as odd/even here.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) == 0 ? c - 1 : c;
  if (c == 0x1A1 || c == 0x1B0) return c - 1;  // horned o and u
  if (c == 0x219 || c == 0x21B) return c - 1;  // Romanian ș ț
  if (c >= 0x1EA0 && c <= 0x1EF9) return (c & 1u) != 0 ? c - 1 : c;
  // Greek: capitals without tonos; the dialytika stays.
  if (c >= 0x386 && c <= 0x38F)
    return kGreekTonosCapital[c - 0x386] != 0 ? kGreekTonosCapital[c - 0x386] : c;
  if (const std::uint32_t bare = greekSmallTonosCapital(c); bare != 0) return bare;
  if (c == 0x390) return 0x3AA;  // ΐ: Ϊ
  if (c == 0x3B0) return 0x3AB;  // ΰ: Ϋ
  if (c == 0x3C2) return 0x3A3;  // final ς: Σ
  if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
  // Cyrillic.
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c == 0x491) return 0x490;  // ґ
  return c;
}

void upperCase(std::span<std::uint32_t> codepoints) {
  for (std::size_t i = 0; i < codepoints.size(); ++i) {
    const std::uint32_t c = codepoints[i];
    codepoints[i] = upperCase(c);
    // In small letters a tonos on the first of two vowels says they are read apart (μάιος);
    // capitals have no tonos, so the second vowel takes the dialytika instead (ΜΑΪΟΣ).
    if (i + 1 < codepoints.size() && hasTonos(c)) {
      std::uint32_t& next = codepoints[i + 1];
      const std::uint32_t bare = upperCase(c);
      const bool iota = next == 0x3B9 || next == 0x399;
      const bool upsilon = next == 0x3C5 || next == 0x3A5;
      if (iota && (bare == 0x391 || bare == 0x395 || bare == 0x39F || bare == 0x3A5)) next = 0x3AA;
      if (upsilon && (bare == 0x391 || bare == 0x395 || bare == 0x39F || bare == 0x397))
        next = 0x3AB;
    }
  }
}

void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace fx
