// Saving, setting and restoring the unpack half of the pixel store.
#include "gl/pixel_store.h"

#include "platform/gl_proc.h"

namespace fx {
namespace {

// One unpack parameter: where it lives in UnpackState, the value a tight upload needs, and
// whether only desktop GL has it.
struct UnpackField {
  GLenum name;
  GLint UnpackState::*slot;
  GLint tight;
  bool desktopOnly;
};

constexpr UnpackField kUnpackFields[] = {
    {GL_UNPACK_SWAP_BYTES, &UnpackState::swapBytes, GL_FALSE, true},
    {GL_UNPACK_LSB_FIRST, &UnpackState::lsbFirst, GL_FALSE, true},
    {GL_UNPACK_ROW_LENGTH, &UnpackState::rowLength, 0, false},
    {GL_UNPACK_IMAGE_HEIGHT, &UnpackState::imageHeight, 0, false},
    {GL_UNPACK_SKIP_ROWS, &UnpackState::skipRows, 0, false},
    {GL_UNPACK_SKIP_PIXELS, &UnpackState::skipPixels, 0, false},
    {GL_UNPACK_SKIP_IMAGES, &UnpackState::skipImages, 0, false},
    {GL_UNPACK_ALIGNMENT, &UnpackState::alignment, 1, false},
};

}  // namespace

UnpackState setTightUnpack() {
  UnpackState kept;
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &kept.unpackBuffer);
  if (kept.unpackBuffer != 0) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  const bool desktop = glHasDesktopPixelStore();
  for (const UnpackField& field : kUnpackFields) {
    if (field.desktopOnly && !desktop) continue;  // stays at its tight value: nothing to restore
    glGetIntegerv(field.name, &(kept.*field.slot));
    if (kept.*field.slot != field.tight) glPixelStorei(field.name, field.tight);
  }
  return kept;
}

void restoreUnpack(const UnpackState& kept) {
  for (const UnpackField& field : kUnpackFields) {
    if (kept.*field.slot != field.tight) glPixelStorei(field.name, kept.*field.slot);
  }
  if (kept.unpackBuffer != 0) {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(kept.unpackBuffer));
  }
}

}  // namespace fx
