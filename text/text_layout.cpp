#include "text/text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "text/font_atlas.h"
#include "text/glyph_mesh.h"
#include "text/utf8.h"

namespace fx {

namespace {

constexpr std::uint32_t kSpace = 0x20;
constexpr std::uint32_t kNoBreakSpace = 0xA0;
constexpr float kLine1Id = 0.25f;
constexpr float kLine2Id = 0.75f;

// Lays out a line and hands each drawn glyph's quad to `emit`; returns the advance width in em.
// Shared by layoutLine, measureInk and placeTitle so that none of them needs a quad list.
template <typename Emit>
float walkLine(const FontFace& font, std::span<const std::uint32_t> line, float tracking,
               float originX, float baselineY, int indexBase, Emit&& emit) {
  if (line.empty()) return 0.0f;
  const float invWidth = font.width > 0 ? 1.0f / static_cast<float>(font.width) : 0.0f;
  const float invHeight = font.height > 0 ? 1.0f / static_cast<float>(font.height) : 0.0f;
  float pen = originX;
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::uint32_t c = line[i];
    const GlyphRecord* g = findGlyph(font, c);
    if (g == nullptr)
      g = (c == kSpace || c == kNoBreakSpace) ? findGlyph(font, kSpace) : font.fallbackGlyph;
    if (g == nullptr) continue;  // neither the glyph nor a substitute: no advance at all
    // Kerning follows the typed code points, also when c is drawn as "?".
    if (prev != 0) pen += kerningBetween(font, prev, c);
    if (g->atlasRight > g->atlasLeft) {
      emit(GlyphQuad{pen + g->planeLeft, baselineY + g->planeBottom, pen + g->planeRight,
                     baselineY + g->planeTop, static_cast<float>(g->atlasLeft) * invWidth,
                     static_cast<float>(g->atlasBottom) * invHeight,
                     static_cast<float>(g->atlasRight) * invWidth,
                     static_cast<float>(g->atlasTop) * invHeight, indexBase + static_cast<int>(i),
                     c});
    }
    pen += g->advance + tracking;
    prev = c;
  }
  return pen - originX - tracking;  // the tracking after the last glyph does not count
}

}  // namespace

std::span<const std::uint32_t> titleLine(std::array<std::uint32_t, kMaxLineCodePoints>& storage,
                                         const FontFace& font, std::string_view utf8) {
  const std::size_t count = decodeUtf8(storage, utf8);
  std::array<std::uint32_t, kMaxLineCodePoints> typed;
  std::copy_n(storage.begin(), count, typed.begin());
  const std::span<std::uint32_t> line(storage.data(), count);
  upperCase(line);
  // A capital the face lacks whose typed letter it has keeps the typed letter: ß stays ß in a
  // face without ẞ rather than turning into "?".
  for (std::size_t i = 0; i < count; ++i) {
    if (line[i] != typed[i] && findGlyph(font, line[i]) == nullptr &&
        findGlyph(font, typed[i]) != nullptr) {
      line[i] = typed[i];
    }
  }
  return line;
}

const GlyphRecord* findGlyph(const FontFace& font, std::uint32_t c) {
  if (font.glyphs == nullptr) return nullptr;
  // Printable ASCII is stored in order from the first record on.
  if (c >= 32 && c <= 126 && static_cast<int>(c - 32) < font.glyphCount &&
      font.glyphs[c - 32].codepoint == c) {
    return &font.glyphs[c - 32];
  }
  for (int i = 0; i < font.glyphCount; ++i) {
    if (font.glyphs[i].codepoint == c) return &font.glyphs[i];
  }
  return nullptr;
}

float kerningBetween(const FontFace& font, std::uint32_t left, std::uint32_t right) {
  if (font.kerning == nullptr) return 0.0f;
  int lo = 0;
  int hi = font.kerningCount - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const KerningPair& pair = font.kerning[mid];
    if (pair.left == left && pair.right == right) return pair.adjust;
    if (pair.left > left || (pair.left == left && pair.right > right)) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return 0.0f;
}

float layoutLine(std::vector<GlyphQuad>& quads, const FontFace& font,
                 std::span<const std::uint32_t> line, float tracking, float originX,
                 float baselineY, int indexBase) {
  return walkLine(font, line, tracking, originX, baselineY, indexBase,
                  [&](const GlyphQuad& q) { quads.push_back(q); });
}

bool measureInk(InkBox& box, const FontFace& font, std::span<const std::uint32_t> line,
                float tracking) {
  bool any = false;
  float margin = 0.0f;  // em; the box margin around the ink, from the first quad
  InkBox ink{1e9f, 1e9f, -1e9f, -1e9f};
  walkLine(font, line, tracking, 0.0f, 0.0f, 0, [&](const GlyphQuad& q) {
    if (!any) {
      const float atlasRows = (q.t1 - q.t0) * static_cast<float>(font.height);
      if (font.height > 0 && atlasRows > 0.0f) {
        margin = (q.y1 - q.y0) / atlasRows * (0.5f * font.pxRange + 2.0f);
      }
      any = true;
    }
    ink.minX = std::min(ink.minX, q.x0 + margin);
    ink.minY = std::min(ink.minY, q.y0 + margin);
    ink.maxX = std::max(ink.maxX, q.x1 - margin);
    ink.maxY = std::max(ink.maxY, q.y1 - margin);
  });
  if (!any) return false;
  box = ink;
  return ink.maxX > ink.minX && ink.maxY > ink.minY;
}

int placeTitle(const TitleInput& input, const FontAtlas& atlas, GlyphMesh& mesh,
               TitlePlacement& placement) {
  // 1. Font: the face the caller loaded; without its texture nothing can be drawn.
  const FontFace& face = atlas.face;
  const bool drawable = atlas.texture.name != 0;
  if (input.maskW <= 0 || input.maskH <= 0) return 0;  // no pixels to place anything in

  // 2. Text.
  std::array<std::uint32_t, kMaxLineCodePoints> storage[2];
  const std::span<const std::uint32_t> lines[2] = {titleLine(storage[0], face, input.line1),
                                                   titleLine(storage[1], face, input.line2)};

  // 3. Measure; a line without ink takes no slot.
  InkBox ink[2];
  bool visible[2] = {false, false};
  int n = 0;
  float widest = 0.0f;  // em, stretched by Letter Width
  for (int i = 0; i < 2; ++i) {
    visible[i] = drawable && measureInk(ink[i], face, lines[i], input.tracking);
    if (!visible[i]) continue;
    ++n;
    widest = std::max(widest, (ink[i].maxX - ink[i].minX) * input.letterWidth);
  }
  if (n == 0) return 0;

  // 4. Scale (px per em): Size is the cap height as a fraction of the mask height, until the
  // widest line reaches 94 % of the mask width.
  const float maskW = static_cast<float>(input.maskW);
  const float maskH = static_cast<float>(input.maskH);
  float s = input.size * maskH / std::max(face.capHeight, 0.1f);
  if (s * widest > 0.94f * maskW) s = 0.94f * maskW / widest;

  // 5. Gap, widened by accents above Line 2's capitals and descenders below Line 1.
  const float capPx = face.capHeight * s;
  float gapPx = input.lineGap * maskH;
  if (n == 2) {
    gapPx += (std::max(0.0f, ink[1].maxY - 1.03f * face.capHeight) +
              std::max(0.0f, -ink[0].minY - 0.03f * face.capHeight)) *
             s;
  }

  // 6. The block of cap heights and gaps is centred on Position Y.
  const float top = input.positionY * maskH +
                    0.5f * (static_cast<float>(n) * capPx + static_cast<float>(n - 1) * gapPx);
  placement.blockTop = top / maskH;

  // 7. Quads, Line 1 first.
  mesh.clear();
  const float sx = input.letterWidth * s;  // horizontal px per em
  int slot = 0;
  for (int i = 0; i < 2; ++i) {
    if (!visible[i]) continue;
    const float baseline = top - capPx - static_cast<float>(slot) * (capPx + gapPx);
    const float capTop = baseline + capPx;
    placement.lineY[2 * i] = baseline / maskH;
    placement.lineY[2 * i + 1] = capTop / maskH;
    if (n == 1) {
      placement.lineY[2 * (1 - i)] = baseline / maskH;
      placement.lineY[2 * (1 - i) + 1] = capTop / maskH;
    }
    const float left = input.positionX * maskW - 0.5f * (ink[i].maxX - ink[i].minX) * sx;
    const float minX = ink[i].minX;
    const Vec4 lineId{i == 0 ? kLine1Id : kLine2Id, 0.0f, 0.0f, 0.0f};
    walkLine(face, lines[i], input.tracking, 0.0f, 0.0f, 0, [&](const GlyphQuad& q) {
      mesh.addQuad((q.x0 - minX) * sx + left, q.y0 * s + baseline, (q.x1 - minX) * sx + left,
                   q.y1 * s + baseline, q.s0, q.t0, q.s1, q.t1,
                   Vec4{static_cast<float>(q.index), 0.0f, 0.0f, 0.0f}, lineId);
    });
    ++slot;
  }
  return n;
}

}  // namespace fx
