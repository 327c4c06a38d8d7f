// Reduction of a drawn picture to at most 256 colours for 8-bit bitmaps.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace skingen {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB, at most 256 entries
    std::vector<uint8_t> indices;   // row 0 at the top
};

// Pictures with few colours keep them all. Otherwise every colour that covers a noticeable
// share of the picture (flat backgrounds, the transparent key, socket recesses) is kept
// exactly, so that pieces drawn over one another still meet seamlessly, and the rest is
// reduced by median cut. The result depends only on the pixels.
IndexedImage quantize(const Image& image);

// The picture an 8-bit bitmap will really show.
Image expand(const IndexedImage& indexed);

}  // namespace skingen
