// Decodes a font atlas PNG for the tests, independently of the plug-in's own decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fx::test {

// Decodes `png` to RGBA8, rows top first as stored. False when it is not a decodable image.
bool decodeAtlasPngForTest(std::vector<std::uint8_t>& rgba, int& width, int& height,
                           const std::uint8_t* png, std::size_t size);

}  // namespace fx::test
