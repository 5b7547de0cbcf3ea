// The pixel-store state an upload depends on. A host may leave any of it set (a row length wider
// than our image, skipped rows, swapped bytes, a pixel-unpack buffer bound); an upload that honours
// such state reads outside the caller's pixels. Every upload therefore saves the unpack state, sets
// the tight, buffer-free layout our pixels have, and puts the host's values back afterwards.
#pragma once

#include "gl/gl_api.h"

namespace fx {

// The host's unpack parameters and pixel-unpack buffer, as saved before an upload.
struct UnpackState {
  GLint swapBytes = GL_FALSE;
  GLint lsbFirst = GL_FALSE;
  GLint rowLength = 0;
  GLint imageHeight = 0;
  GLint skipRows = 0;
  GLint skipPixels = 0;
  GLint skipImages = 0;
  GLint alignment = 4;
  GLint unpackBuffer = 0;
};

// Saves the current unpack state and sets the layout of a tightly packed client array: no byte
// swapping, row length and image height 0 (taken from the upload), no skips, alignment 1 and no
// pixel-unpack buffer bound.
UnpackState setTightUnpack();

// Puts back what setTightUnpack changed.
void restoreUnpack(const UnpackState& kept);

}  // namespace fx
