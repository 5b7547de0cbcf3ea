#include "text/utf8.h"

namespace fx {

namespace {

constexpr std::uint32_t kByteOrderMark = 0xFEFF;

// Walks the bytes of `text` and hands each kept code point to `emit`, which returns false to stop.
template <typename Emit>
void walkUtf8(std::string_view text, Emit&& emit) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned lead = bytes[i];
    std::size_t follow = 0;
    std::uint32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      follow = 1;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      follow = 2;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      follow = 3;
      c = lead & 0x07;
    } else {
      // A stray continuation byte or 0xF8..0xFF.
      ++i;
      continue;
    }
    if (n - i - 1 < follow) return;  // cut off by the end of the text: the tail is dropped
    bool whole = true;
    for (std::size_t k = 1; k <= follow; ++k) {
      const unsigned b = bytes[i + k];
      if ((b & 0xC0) != 0x80) {
        whole = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    if (!whole) {
      ++i;  // only the lead byte is dropped; what follows it is read afresh
      continue;
    }
    i += follow + 1;
    if (c == kByteOrderMark) continue;
    if (!emit(c)) return;
  }
}

}  // namespace

std::size_t decodeUtf8(std::span<std::uint32_t> out, std::string_view text) {
  std::size_t count = 0;
  if (out.empty()) return 0;
  walkUtf8(text, [&](std::uint32_t c) {
    out[count++] = c;
    return count < out.size();
  });
  return count;
}

void decodeUtf8(std::vector<std::uint32_t>& out, std::string_view text) {
  out.clear();
  walkUtf8(text, [&](std::uint32_t c) {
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
