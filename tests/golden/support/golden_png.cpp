/*
 * Wraps private, static copies of the stb PNG coders to load and save the 8-bit RGBA pictures that
 * the golden render tests compare.
 */
#include "golden_png.h"

// Private copies of the stb coders: static, so they cannot clash with the host library's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wshadow"
#pragma clang diagnostic ignored "-Wsign-compare"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif

namespace plumora::test {

bool readPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height) {
  int channels = 0;
  // Passing 4 as the last argument forces four channels, so grey, RGB and paletted files all come
  // back widened to RGBA; the file's own channel count is only reported.
  unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    return false;
  }
  // The copy is width × height × 4 bytes whatever the file held, for example 230400 for a 320×180
  // picture, and the stb buffer is freed right after.
  rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
  // A stride of width × 4 means rows are packed with no padding, so the vector must hold at least
  // width × height × 4 bytes; stb's nonzero result becomes true.
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace plumora::test
