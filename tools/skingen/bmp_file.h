// Encoders for the resource files the Windows resource compiler takes in: plain BMP files
// with a BITMAPINFOHEADER (bottom-up, rows padded to 4 bytes) and .ico files.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"
#include "palette.h"

namespace skingen {

std::vector<uint8_t> encodeBmp24(const Image& image);
std::vector<uint8_t> encodeBmp8(const IndexedImage& image);

// One icon file holding every given image (each square, up to 256 pixels) as 32-bit
// colour with alpha plus the 1-bit mask older shells draw with.
std::vector<uint8_t> encodeIco(const std::vector<Image>& images);

}  // namespace skingen
