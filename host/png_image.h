// PNG output of the headless host (stb_image_write).
#pragma once

#include <cstdint>
#include <string>

namespace fx::host {

// Writes width x height tightly packed RGBA8 pixels, rows top-down, as a PNG file. False when the
// file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace fx::host
