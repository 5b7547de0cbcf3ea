// PNG reading and writing for the golden renders (8-bit RGBA, rows top-down).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plumora::test {

// Reads a PNG as RGBA8; false when the file is missing or not a PNG.
bool readPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height);

// Writes RGBA8 pixels as a PNG; false when the file cannot be written.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height);

}  // namespace plumora::test
