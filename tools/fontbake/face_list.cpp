#include "face_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fontbake {

namespace {

// The shortest float literal that reads back as the float nearest the table's double.
std::string floatLiteral(double value) {
  const float target = static_cast<float>(value);
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(target));
    // Exponent forms are skipped while a plain one still fits ("10", not "1e+01").
    if (std::strtof(text, nullptr) == target && std::strchr(text, 'e') == nullptr) break;
  }
  std::string literal = std::string(text) + "f";
  // "10f" is not a literal; "10.0f" is.
  if (literal.find_first_of(".e") == std::string::npos) literal.insert(literal.size() - 1, ".0");
  return literal;
}

}  // namespace

std::string faceListText(const std::vector<FaceEntry>& faces, int atlasWidth, double rangePx) {
  std::string text =
      "// The built-in faces in font-table order, written by tools/fontbake from its face table:\n"
      "// do not edit, rebake (tools/fontbake/bake.sh). Each line:\n"
      "// PLUMORA_FACE(descriptor, \"display name\", atlas width px, atlas height px, distance "
      "range\n"
      "//              atlas px, ascender em, descender em, line height em, cap height em)\n";
  for (const FaceEntry& face : faces) {
    char line[512];
    std::snprintf(line, sizeof line, "PLUMORA_FACE(%s, \"%s\", %d, %d, %s, %s, %s, %s, %s)\n",
                  face.descriptor, face.displayName, atlasWidth, face.atlasHeight,
                  floatLiteral(rangePx).c_str(), floatLiteral(face.ascender).c_str(),
                  floatLiteral(face.descender).c_str(), floatLiteral(face.lineHeight).c_str(),
                  floatLiteral(face.capHeight).c_str());
    text += line;
  }
  return text;
}

}  // namespace fontbake
