// The face list the run time reads: assets/fonts/faces.inc, written by the baker from its face
// table so that the table is the only list of faces. The library's font table, the native build's
// embedding and the web build's font slots all expand or parse it.
#pragma once

#include <string>
#include <vector>

#include "face_table.h"

namespace fontbake {

// Returns the text of faces.inc for the faces in table order: one
// PLUMORA_FACE(descriptor, "display name", atlas width, atlas height, distance range, ascender,
// descender, line height, cap height) line per face.
std::string faceListText(const std::vector<FaceEntry>& faces, int atlasWidth, double rangePx);

}  // namespace fontbake
