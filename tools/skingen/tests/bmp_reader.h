// An independent reader of the files the generator writes, so the tests see what the
// resource compiler and LoadBitmapW will see rather than the generator's own structures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace skingen::testing {

struct BmpFile {
    bool valid = false;
    std::string problem;  // why it is not valid
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    uint32_t paletteEntries = 0;
    Image pixels;  // decoded, row 0 at the top
};

BmpFile readBmp(const std::vector<uint8_t>& bytes);

struct IcoFile {
    bool valid = false;
    std::string problem;
    std::vector<Image> images;                         // with alpha
    std::vector<std::vector<bool>> transparentByMask;  // per image, row-major, top row first
};

IcoFile readIco(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> readWholeFile(const std::string& path);

}  // namespace skingen::testing
