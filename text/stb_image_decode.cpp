// The only translation unit that compiles stb_image's implementation (PNG only). Its warnings are
// silenced here alone, around the third-party code.
#include "text/stb_image_decode.h"

#include <climits>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-parameter"
#pragma clang diagnostic ignored "-Wshadow"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO  // atlases are decoded from memory only
#define STBI_NO_THREAD_LOCALS
#define STB_IMAGE_STATIC  // keeps the symbols private to this file
#include <stb/stb_image.h>

#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fx {

std::uint8_t* decodePngRgba8(const std::uint8_t* png, std::size_t size, int& width, int& height) {
  width = 0;
  height = 0;
  if (png == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return nullptr;
  int channels = 0;
  stbi_uc* image = stbi_load_from_memory(png, static_cast<int>(size), &width, &height, &channels,
                                         /*desired_channels=*/4);
  if (image == nullptr) {
    width = 0;
    height = 0;
  }
  return image;
}

void freePngImage(std::uint8_t* image) {
  stbi_image_free(image);
}

}  // namespace fx
