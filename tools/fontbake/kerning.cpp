// Pair kerning read through the shaper, so GPOS pair adjustments (both formats, extension
// lookups, several lookups summed) count exactly as a text engine applies them.
#include "kerning.h"

#include <hb-ot.h>
#include <hb.h>

namespace fontbake {

namespace {

// The script a text engine would give a run holding this code point; HB_SCRIPT_COMMON for
// punctuation, digits and symbols, which join the run of the letters around them.
hb_script_t scriptOf(std::uint32_t c) {
  if (c >= 0x370 && c <= 0x3FF) return HB_SCRIPT_GREEK;
  if (c >= 0x400 && c <= 0x52F) return HB_SCRIPT_CYRILLIC;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
      (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF)) {
    return HB_SCRIPT_LATIN;
  }
  return HB_SCRIPT_COMMON;
}

}  // namespace

bool measureKerning(std::vector<KernPair>& pairs, const std::string& fontPath,
                    const std::vector<std::uint32_t>& charset) {
  pairs.clear();
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(fontPath.c_str());
  if (blob == nullptr) return false;
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  const unsigned upem = hb_face_get_upem(face);
  hb_font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));  // font units
  hb_ot_font_set_funcs(font);

  // Only kerning: no ligatures, contextual alternates, composition or localised forms.
  const hb_feature_t features[] = {
      {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('r', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'c', 'm', 'p'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('l', 'o', 'c', 'l'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  const unsigned featureCount = sizeof(features) / sizeof(features[0]);

  std::vector<hb_codepoint_t> glyph(charset.size(), 0);
  std::vector<hb_position_t> nominal(charset.size(), 0);
  for (std::size_t k = 0; k < charset.size(); ++k) {
    hb_font_get_nominal_glyph(font, charset[k], &glyph[k]);
    nominal[k] = hb_font_get_glyph_h_advance(font, glyph[k]);
  }
  hb_buffer_t* buffer = hb_buffer_create();
  for (std::size_t l = 0; l < charset.size(); ++l) {
    if (glyph[l] == 0) continue;
    for (std::size_t r = 0; r < charset.size(); ++r) {
      if (glyph[r] == 0) continue;
      // A pair is shaped in its letters' script, so Cyrillic and Greek get the kerning their
      // script's lookups hold; two symbols are shaped as Latin. Letters of two scripts never
      // share a run, so they are never kerned against each other.
      const hb_script_t left = scriptOf(charset[l]), right = scriptOf(charset[r]);
      if (left != HB_SCRIPT_COMMON && right != HB_SCRIPT_COMMON && left != right) continue;
      const hb_script_t script =
          left != HB_SCRIPT_COMMON ? left : (right != HB_SCRIPT_COMMON ? right : HB_SCRIPT_LATIN);
      hb_buffer_clear_contents(buffer);
      const std::uint32_t text[2] = {charset[l], charset[r]};
      hb_buffer_add_utf32(buffer, text, 2, 0, 2);
      hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
      hb_buffer_set_script(buffer, script);
      hb_shape(font, buffer, features, featureCount);
      unsigned count = 0;
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
      if (count != 2) continue;
      const int delta = (pos[0].x_advance - nominal[l]) + (pos[1].x_advance - nominal[r]);
      if (delta == 0) continue;
      pairs.push_back(
          {charset[l], charset[r], static_cast<float>(static_cast<double>(delta) / upem)});
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return true;
}

}  // namespace fontbake
