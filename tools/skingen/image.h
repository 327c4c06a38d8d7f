// A drawn picture in memory: 32-bit pixels 0xAARRGGBB, row 0 at the top.
// Bitmaps keep alpha at 0xFF; only icon images carry real (straight) alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skingen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0xFF000000u)
        : width(w), height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {}

    uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    uint32_t& at(int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

inline uint8_t redOf(uint32_t p)
{
    return static_cast<uint8_t>(p >> 16);
}
inline uint8_t greenOf(uint32_t p)
{
    return static_cast<uint8_t>(p >> 8);
}
inline uint8_t blueOf(uint32_t p)
{
    return static_cast<uint8_t>(p);
}
inline uint8_t alphaOf(uint32_t p)
{
    return static_cast<uint8_t>(p >> 24);
}
inline uint32_t rgbOf(uint32_t p)
{
    return p & 0x00FFFFFFu;
}
inline uint32_t opaque(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

// Copies a w x h block of src at (sx, sy) into a new image (clipped to src).
Image crop(const Image& src, int sx, int sy, int w, int h);

}  // namespace skingen
