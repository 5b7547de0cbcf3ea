// The unit tests' own copy of stb_image (static, so it cannot collide with the core library's).
#include "unit/support/atlas_png.h"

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
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fx::test {

// Decodes through the file-static stb_image copy, so failures here are independent of the
// plug-in's own decoder.
bool decodeAtlasPngForTest(std::vector<std::uint8_t>& rgba, int& width, int& height,
                           const std::uint8_t* png, std::size_t size) {
  // Outputs are reset first, so every false return leaves an empty buffer and a 0 x 0 size.
  rgba.clear();
  width = height = 0;
  // stbi_load_from_memory takes an int length, so buffers above INT_MAX are refused rather than
  // truncated.
  if (png == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
  int channels = 0;
  stbi_uc* image =
      stbi_load_from_memory(png, static_cast<int>(size), &width, &height, &channels, 4);
  if (image == nullptr) return false;
  // The byte count is computed in size_t after the first cast, so width * height * 4 cannot
  // overflow int.
  rgba.assign(image, image + static_cast<std::size_t>(width) * height * 4);
  // The pixels were copied into rgba, so stb's buffer is released on the success path too.
  stbi_image_free(image);
  return true;
}

}  // namespace fx::test
