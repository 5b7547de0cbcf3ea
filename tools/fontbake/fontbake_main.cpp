// fontbake <fonts-dir> <out-dir>: bakes the eight MTSDF atlases with their glyph and kerning
// tables, and writes the face list (faces.inc) the library's font table is built from. Every
// measured fact about the font files is asserted first; any mismatch stops the bake with a message
// and a non-zero exit, and nothing half-made is left behind for that face.
//
// Sections: checks and charset | boxes and packing | writing | main
#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include "distance_field.h"
#include "face_list.h"
#include "face_table.h"
#include "glyph_shape.h"
#include "kerning.h"

namespace fontbake {
namespace {

constexpr int kPxPerEm = 64;
constexpr int kMarginPx = 7;  // range / 2 + 2
constexpr double kRangePx = 10.0;
constexpr int kAtlasWidth = 1024;

[[noreturn]] void fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fprintf(stderr, "fontbake: ");
  std::vfprintf(stderr, format, args);
  std::fprintf(stderr, "\n");
  va_end(args);
  std::exit(1);
}

// ---- checks and charset ---------------------------------------------------------------------

// True when two em values agree to six decimals.
bool sameTo6(double a, double b) {
  return std::llround(a * 1e6) == std::llround(b * 1e6);
}

void checkMetrics(FT_Face face, const FaceEntry& entry) {
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (hhea == nullptr || os2 == nullptr || os2->version < 2)
    fail("%s: no hhea/OS2 v2", entry.displayName);
  const double upem = face->units_per_EM;
  const double asc = hhea->Ascender / upem, desc = hhea->Descender / upem;
  const double line = (hhea->Ascender - hhea->Descender + hhea->Line_Gap) / upem;
  const double cap = os2->sCapHeight / upem;
  if (!sameTo6(asc, entry.ascender) || !sameTo6(desc, entry.descender) ||
      !sameTo6(line, entry.lineHeight) || !sameTo6(cap, entry.capHeight) ||
      !sameTo6(face->height / upem, entry.lineHeight)) {
    fail("%s: metrics %.6f %.6f %.6f %.6f differ from the font table", entry.displayName, asc, desc,
         line, cap);
  }
}

// Kerning is read from GPOS only: a legacy 'kern' table would be a second source the shaper mixes
// in.
void checkNoLegacyKern(FT_Library library, const std::string& path, const FaceEntry& entry) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) fail("cannot open %s", path.c_str());
  FT_ULong length = 0;
  const bool hasKern =
      FT_Load_Sfnt_Table(face, FT_MAKE_TAG('k', 'e', 'r', 'n'), 0, nullptr, &length) == 0;
  FT_Done_Face(face);
  if (hasKern) fail("%s: %s has a legacy kern table", entry.displayName, path.c_str());
}

std::set<std::uint32_t> expand(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges) {
  std::set<std::uint32_t> out;
  for (auto [lo, hi] : ranges) {
    for (std::uint32_t c = lo; c <= hi; ++c) out.insert(c);
  }
  return out;
}

std::string hexList(const std::set<std::uint32_t>& codepoints) {
  std::string text;
  for (std::uint32_t c : codepoints) {
    char item[16];
    std::snprintf(item, sizeof item, " U+%04X", c);
    text += item;
  }
  return text;
}

// Returns the face's charset in record order: U+0020..U+007E first, the rest ascending. The
// charset is what the entry promises: the common set, its extras and its blocks less the code
// points it lists as absent. Among the common set, every face's extras and the entry's blocks the
// file must cover exactly that; a block the entry does not promise must not be whole in the file.
std::vector<std::uint32_t> charsetOf(FT_Face face, const FaceEntry& entry) {
  std::set<std::uint32_t> candidates = expand(commonRanges());
  for (const FaceEntry& other : faceTable()) {
    for (std::uint32_t c : expand(other.extras)) candidates.insert(c);
  }
  std::set<std::uint32_t> expected = expand(commonRanges());
  for (std::uint32_t c : expand(entry.extras)) expected.insert(c);
  for (const ScriptBlock* block : entry.blocks) {
    for (std::uint32_t c : expand(block->ranges)) {
      candidates.insert(c);
      expected.insert(c);
    }
  }
  for (std::uint32_t c : entry.absent) {
    if (!candidates.contains(c))
      fail("%s: absent U+%04X is in no baked block", entry.displayName, c);
    expected.erase(c);
  }
  std::set<std::uint32_t> found;
  for (std::uint32_t c : candidates) {
    if (FT_Get_Char_Index(face, c) != 0) found.insert(c);
  }
  if (FT_Get_Char_Index(face, 0xA0) == 0)
    fail("%s: U+00A0 missing from the cmap", entry.displayName);
  std::set<std::uint32_t> missing, unlisted;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                      std::inserter(missing, missing.end()));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                      std::inserter(unlisted, unlisted.end()));
  if (!missing.empty()) fail("%s: the file lacks%s", entry.displayName, hexList(missing).c_str());
  if (!unlisted.empty()) {
    fail("%s: the file has%s, which the table does not promise", entry.displayName,
         hexList(unlisted).c_str());
  }
  for (const ScriptBlock* block : scriptBlocks()) {
    if (std::find(entry.blocks.begin(), entry.blocks.end(), block) != entry.blocks.end()) continue;
    bool whole = true;
    for (std::uint32_t c : expand(block->ranges)) whole = whole && FT_Get_Char_Index(face, c) != 0;
    if (whole) fail("%s: the file covers %s; promise it", entry.displayName, block->name);
  }
  if (static_cast<int>(found.size()) != entry.glyphCount) {
    fail("%s: covers %zu code points, the table says %d", entry.displayName, found.size(),
         entry.glyphCount);
  }
  // The printable ASCII block holds the smallest code points, so ascending order puts it first.
  return {found.begin(), found.end()};
}

// ---- boxes and packing ----------------------------------------------------------------------

struct Glyph {
  std::uint32_t codepoint = 0;
  double advanceEm = 0;
  GlyphShape shape;
  int left = 0, bottom = 0, right = 0, top = 0;  // px from the pen, y up; all 0 when empty
  int atlasX = 0, atlasY = 0;                    // lower-left corner in the atlas, y up
  GlyphField field;
  int width() const { return right - left; }
  int height() const { return top - bottom; }
};

// Rows the letter blocks' glyphs start above the core glyphs at: a multiple of 16 keeps the core
// region's first four mipmap levels made of the same texels as in an atlas without the blocks.
constexpr int kBlockAlignRows = 16;

// Shelf packing, tallest first (ties in record order), shelves stacked upwards from the atlas
// bottom, in two tiers: first the core glyphs (the common set and the entry's extras), then, from
// the next multiple of kBlockAlignRows, the glyphs of the letter blocks. So adding a block never
// moves a core glyph, and titles in the core letters draw exactly as before. Returns the used
// height in px.
int pack(std::vector<Glyph>& glyphs, const std::set<std::uint32_t>& core) {
  std::vector<Glyph*> order;
  for (Glyph& g : glyphs) {
    if (!g.shape.empty()) order.push_back(&g);
  }
  auto tier = [&](const Glyph* g) { return core.contains(g->codepoint) ? 0 : 1; };
  std::stable_sort(order.begin(), order.end(), [&](const Glyph* a, const Glyph* b) {
    if (tier(a) != tier(b)) return tier(a) < tier(b);
    return a->height() > b->height();
  });
  int x = 0, y = 0, shelf = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    Glyph* g = order[k];
    if (g->width() > kAtlasWidth) fail("U+%04X is wider than the atlas", g->codepoint);
    const bool newTier = k > 0 && tier(order[k - 1]) != tier(g);
    if (newTier || x + g->width() > kAtlasWidth) {
      y += shelf;
      if (newTier) y = (y + kBlockAlignRows - 1) / kBlockAlignRows * kBlockAlignRows;
      x = 0;
      shelf = 0;
    }
    g->atlasX = x;
    g->atlasY = y;
    x += g->width();
    shelf = std::max(shelf, g->height());
  }
  return y + shelf;
}

// ---- writing --------------------------------------------------------------------------------

void writeFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail("cannot write %s", path.c_str());
  if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("short write to %s", path.c_str());
  if (std::fclose(file) != 0) fail("cannot close %s", path.c_str());
}

// Writes RGBA8 pixels given bottom row first as a PNG whose first row is the top of the image.
void writePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
              int height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail("cannot write %s", path.c_str());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    fail("libpng failed on %s", path.c_str());
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    png_write_row(png, &pixels[static_cast<std::size_t>(height - 1 - row) * width * 4]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) fail("cannot close %s", path.c_str());
}

struct GlyphRecordOut {
  std::uint32_t codepoint;
  float advance, planeLeft, planeBottom, planeRight, planeTop;
  std::uint32_t atlasLeft, atlasBottom, atlasRight, atlasTop;
};
static_assert(sizeof(GlyphRecordOut) == 40);
struct KerningRecordOut {
  std::uint32_t left, right;
  float adjust;
};
static_assert(sizeof(KerningRecordOut) == 12);
static_assert(std::endian::native == std::endian::little, "records are written in host order");

// Share of band texels (|true| < 1.5 px) whose median strays more than 1 px, and the number of
// texels beyond 0.5 px whose median and true distance disagree in sign.
void reportQuality(const FaceEntry& entry, const std::vector<std::uint8_t>& atlas) {
  long band = 0, off = 0, wrongSign = 0;
  for (std::size_t k = 0; k < atlas.size(); k += 4) {
    auto d = [&](int c) { return (atlas[k + c] / 255.0 - 0.5) * kRangePx; };
    const double r = d(0), g = d(1), b = d(2), a = d(3);
    const double m = std::max(std::min(r, g), std::min(std::max(r, g), b));
    if (std::fabs(a) < 1.5) {
      ++band;
      if (std::fabs(m - a) > 1.0) ++off;
    }
    if (std::fabs(a) > 0.5 && (m > 0) != (a > 0)) ++wrongSign;
  }
  std::printf("  %s: band texels %ld, off by >1 px %ld (%.4f %%), wrong sign %ld\n",
              entry.descriptor, band, off, band ? 100.0 * off / band : 0.0, wrongSign);
}

void bakeFace(FT_Library library, const std::string& fontsDir, const std::string& outDir,
              const FaceEntry& entry) {
  FT_Face face = nullptr;
  const std::string outlinePath = fontsDir + "/" + entry.outlineFile;
  if (FT_New_Face(library, outlinePath.c_str(), 0, &face) != 0)
    fail("cannot open %s", outlinePath.c_str());
  checkMetrics(face, entry);
  checkNoLegacyKern(library, outlinePath, entry);
  checkNoLegacyKern(library, fontsDir + "/" + entry.kerningFile, entry);
  const std::vector<std::uint32_t> charset = charsetOf(face, entry);
  const int upem = face->units_per_EM;

  std::vector<Glyph> glyphs(charset.size());
  for (std::size_t k = 0; k < charset.size(); ++k) {
    Glyph& g = glyphs[k];
    g.codepoint = charset[k];
    const FT_UInt index = FT_Get_Char_Index(face, g.codepoint);
    constexpr FT_Int32 kLoad = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    FT_Fixed advance = 0;
    if (FT_Load_Glyph(face, index, kLoad) != 0 ||
        FT_Get_Advance(face, index, kLoad, &advance) != 0) {
      fail("%s: cannot load U+%04X", entry.displayName, g.codepoint);
    }
    g.advanceEm = static_cast<double>(advance) / upem;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
        !buildGlyphShape(g.shape, face->glyph->outline, upem)) {
      fail("%s: cannot build U+%04X", entry.displayName, g.codepoint);
    }
    if (g.shape.empty()) continue;
    g.left = static_cast<int>(std::floor(g.shape.xMin)) - kMarginPx;
    g.bottom = static_cast<int>(std::floor(g.shape.yMin)) - kMarginPx;
    g.right = static_cast<int>(std::ceil(g.shape.xMax)) + kMarginPx;
    g.top = static_cast<int>(std::ceil(g.shape.yMax)) + kMarginPx;
  }
  if (!glyphs[0].shape.empty() || glyphs[0].codepoint != 0x20)
    fail("%s: the space has ink", entry.displayName);
  std::set<std::uint32_t> core = expand(commonRanges());
  for (std::uint32_t c : expand(entry.extras)) core.insert(c);
  const int used = pack(glyphs, core);
  if (used > entry.atlasHeight)
    fail("%s: packed height %d exceeds %d", entry.displayName, used, entry.atlasHeight);

  // Kerning before the fields: a count that differs from the table stops the bake early.
  std::vector<KernPair> pairs;
  if (!measureKerning(pairs, fontsDir + "/" + entry.kerningFile, charset)) {
    fail("%s: cannot read %s", entry.displayName, entry.kerningFile);
  }
  if (static_cast<int>(pairs.size()) != entry.kerningCount) {
    fail("%s: %zu kerning pairs, the table says %d", entry.displayName, pairs.size(),
         entry.kerningCount);
  }
  std::vector<KerningRecordOut> kerning;
  for (const KernPair& p : pairs) kerning.push_back({p.left, p.right, p.adjust});

  // Two workers over interleaved glyphs; each glyph's field depends on that glyph alone.
  auto work = [&](std::size_t first) {
    for (std::size_t k = first; k < glyphs.size(); k += 2) {
      Glyph& g = glyphs[k];
      if (!g.shape.empty()) {
        renderGlyphField(g.field, g.shape, g.left, g.bottom, g.width(), g.height(), kRangePx);
      }
    }
  };
  std::thread helper(work, 1);
  work(0);
  helper.join();

  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(kAtlasWidth) * entry.atlasHeight * 4, 0);
  std::vector<GlyphRecordOut> records;
  long flattened = 0;
  for (const Glyph& g : glyphs) {
    GlyphRecordOut rec{g.codepoint, static_cast<float>(g.advanceEm), 0, 0, 0, 0, 0, 0, 0, 0};
    if (!g.shape.empty()) {
      rec.planeLeft = static_cast<float>(g.left) / kPxPerEm;
      rec.planeBottom = static_cast<float>(g.bottom) / kPxPerEm;
      rec.planeRight = static_cast<float>(g.right) / kPxPerEm;
      rec.planeTop = static_cast<float>(g.top) / kPxPerEm;
      rec.atlasLeft = static_cast<std::uint32_t>(g.atlasX);
      rec.atlasBottom = static_cast<std::uint32_t>(g.atlasY);
      rec.atlasRight = static_cast<std::uint32_t>(g.atlasX + g.width());
      rec.atlasTop = static_cast<std::uint32_t>(g.atlasY + g.height());
      for (int j = 0; j < g.height(); ++j) {
        std::memcpy(&atlas[(static_cast<std::size_t>(g.atlasY + j) * kAtlasWidth + g.atlasX) * 4],
                    &g.field.rgba[static_cast<std::size_t>(j) * g.width() * 4],
                    static_cast<std::size_t>(g.width()) * 4);
      }
      flattened += g.field.flattened;
    }
    records.push_back(rec);
  }

  const std::string stem = outDir + "/" + entry.descriptor;
  writePng(stem + ".png", atlas, kAtlasWidth, entry.atlasHeight);
  writeFile(stem + ".glyphs", records.data(), records.size() * sizeof(GlyphRecordOut));
  writeFile(stem + ".kerning", kerning.data(), kerning.size() * sizeof(KerningRecordOut));
  std::printf("%s: %zu glyphs, %zu kerning pairs, packed %d of %d rows, %ld texels flattened\n",
              entry.descriptor, records.size(), kerning.size(), used, entry.atlasHeight, flattened);
  reportQuality(entry, atlas);
  FT_Done_Face(face);
}

}  // namespace
}  // namespace fontbake

int main(int argc, char** argv) {
  using namespace fontbake;
  if (argc < 3) {
    std::fprintf(stderr, "usage: fontbake <fonts-dir> <out-dir> [descriptor...]\n");
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) fail("FreeType failed to start");
  for (const FaceEntry& entry : faceTable()) {
    bool wanted = argc == 3;
    for (int k = 3; k < argc; ++k) wanted = wanted || std::strcmp(argv[k], entry.descriptor) == 0;
    if (wanted) bakeFace(library, argv[1], argv[2], entry);
  }
  FT_Done_FreeType(library);
  // The face list is the whole table whichever faces were baked.
  const std::string list = faceListText(faceTable(), kAtlasWidth, kRangePx);
  writeFile(std::string(argv[2]) + "/faces.inc", list.data(), list.size());
  return 0;
}
