// libFuzzer target: the title's text handling on arbitrary bytes. UTF-8 repair, upper-casing and
// the layout of one line in each built-in face, with any tracking value. Checks what must hold for
// every input: no U+FEFF and no more code points than bytes after decoding, the bounded decode is
// a prefix of the full one, upper-casing is idempotent, a finite tracking lays out finite
// quads whose count never exceeds the code points, and the characters named as missing are
// distinct, drawn ones the face has no glyph for.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/missing_glyphs.h"
#include "text/text_layout.h"
#include "text/utf8.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int face = data[0] % fx::fontCount();
  float tracking;
  std::memcpy(&tracking, data + 1, sizeof tracking);
  const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);

  std::vector<std::uint32_t> all;
  fx::decodeUtf8(all, text);
  check(all.size() <= text.size());
  for (const std::uint32_t c : all) check(c != 0xFEFF);

  std::uint32_t bounded[fx::kMaxLineCodePoints];
  const std::size_t count = fx::decodeUtf8(std::span<std::uint32_t>(bounded), text);
  check(count <= std::size(bounded) && count <= all.size());
  for (std::size_t i = 0; i < count; ++i) check(bounded[i] == all[i]);

  std::span<std::uint32_t> line(bounded, count);
  fx::upperCase(line);
  for (const std::uint32_t c : line) check(fx::upperCase(c) == c);

  // The face's tables and metrics without a texture: layout needs no GL.
  const fx::FontFace atlas = fx::fontFaceOf(fx::fontDescriptor(face));
  std::vector<fx::GlyphQuad> quads;
  const float advance = fx::layoutLine(quads, atlas, line, tracking);
  check(quads.size() <= count);
  if (std::isfinite(tracking) && std::fabs(tracking) < 1e6f) {
    check(std::isfinite(advance));
    for (const fx::GlyphQuad& q : quads) {
      check(std::isfinite(q.x0) && std::isfinite(q.x1) && std::isfinite(q.y0) &&
            std::isfinite(q.y1));
      check(q.s0 >= 0.0f && q.s1 <= 1.0f && q.t0 >= 0.0f && q.t1 <= 1.0f);
    }
  }
  // The title's own line in the face's capitals, and what it cannot draw.
  std::array<std::uint32_t, fx::kMaxLineCodePoints> storage;
  const std::span<const std::uint32_t> title = fx::titleLine(storage, atlas, text);
  check(title.size() == count);
  std::uint32_t missing[fx::kMaxLineCodePoints];
  const std::size_t missingCount = fx::missingGlyphs(missing, atlas, text);
  check(missingCount <= count);
  for (std::size_t i = 0; i < missingCount; ++i) {
    check(missing[i] != 0x20 && missing[i] != 0xA0 && fx::findGlyph(atlas, missing[i]) == nullptr);
    check(std::find(title.begin(), title.end(), missing[i]) != title.end());
    for (std::size_t j = 0; j < i; ++j) check(missing[j] != missing[i]);
  }

  fx::InkBox box;
  fx::measureInk(box, atlas, line, tracking);
  return 0;
}
