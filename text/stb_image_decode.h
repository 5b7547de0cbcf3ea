// The one doorway to stb_image: PNG decoding from memory to 8-bit RGBA, kept behind two functions
// so that the library's implementation is compiled in exactly one file (stb_image_decode.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fx {

// Decodes a PNG in memory to RGBA8 with rows top-down; returns null when it cannot be decoded.
// The result must be given back to freePngImage.
std::uint8_t* decodePngRgba8(const std::uint8_t* png, std::size_t size, int& width, int& height);

// Frees an image returned by decodePngRgba8. Null is ignored.
void freePngImage(std::uint8_t* image);

}  // namespace fx
