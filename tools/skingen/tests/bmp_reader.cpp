#include "bmp_reader.h"

#include <fstream>
#include <iterator>

namespace skingen::testing {
namespace {

uint32_t le16(const std::vector<uint8_t>& b, std::size_t at)
{
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8);
}

uint32_t le32(const std::vector<uint8_t>& b, std::size_t at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

}  // namespace

BmpFile readBmp(const std::vector<uint8_t>& bytes)
{
    BmpFile f;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        f.problem = "no BMP signature";
        return f;
    }
    if (le32(bytes, 2) != bytes.size()) {
        f.problem = "file size field differs from the file";
        return f;
    }
    const uint32_t offset = le32(bytes, 10);
    if (le32(bytes, 14) != 40) {
        f.problem = "not a BITMAPINFOHEADER";
        return f;
    }
    f.width = static_cast<int>(le32(bytes, 18));
    const int32_t height = static_cast<int32_t>(le32(bytes, 22));
    if (le16(bytes, 26) != 1 || le32(bytes, 30) != 0) {
        f.problem = "planes or compression wrong";
        return f;
    }
    if (height <= 0 || f.width <= 0) {
        f.problem = "not a bottom-up bitmap";
        return f;
    }
    f.height = height;
    f.bitsPerPixel = static_cast<int>(le16(bytes, 28));
    if (f.bitsPerPixel != 8 && f.bitsPerPixel != 24) {
        f.problem = "unexpected bit depth";
        return f;
    }
    f.paletteEntries = le32(bytes, 46);
    if (f.bitsPerPixel == 8 && f.paletteEntries == 0)
        f.paletteEntries = 256;
    if (f.bitsPerPixel == 24 && f.paletteEntries != 0) {
        f.problem = "palette on a 24-bit bitmap";
        return f;
    }
    if (f.paletteEntries > 256 || offset != 54 + f.paletteEntries * 4) {
        f.problem = "pixel offset does not follow the palette";
        return f;
    }
    const std::size_t row =
        ((static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.bitsPerPixel) / 8) + 3) &
        ~std::size_t{3};
    if (le32(bytes, 34) != row * static_cast<std::size_t>(f.height) ||
        offset + row * static_cast<std::size_t>(f.height) != bytes.size()) {
        f.problem = "pixel data size wrong";
        return f;
    }
    f.pixels = Image(f.width, f.height);
    for (int y = 0; y < f.height; ++y) {
        const std::size_t line = offset + row * static_cast<std::size_t>(f.height - 1 - y);
        for (int x = 0; x < f.width; ++x) {
            if (f.bitsPerPixel == 24) {
                const std::size_t at = line + static_cast<std::size_t>(x) * 3;
                f.pixels.at(x, y) = opaque(bytes[at + 2], bytes[at + 1], bytes[at]);
            } else {
                const uint32_t index = bytes[line + static_cast<std::size_t>(x)];
                if (index >= f.paletteEntries) {
                    f.problem = "pixel indexes past the palette";
                    return f;
                }
                const std::size_t at = 54 + index * 4;
                f.pixels.at(x, y) = opaque(bytes[at + 2], bytes[at + 1], bytes[at]);
            }
        }
    }
    f.valid = true;
    return f;
}

IcoFile readIco(const std::vector<uint8_t>& bytes)
{
    IcoFile f;
    if (bytes.size() < 6 || le16(bytes, 0) != 0 || le16(bytes, 2) != 1) {
        f.problem = "no icon directory";
        return f;
    }
    const uint32_t count = le16(bytes, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        if (entry + 16 > bytes.size()) {
            f.problem = "directory cut short";
            return f;
        }
        const int w = bytes[entry] == 0 ? 256 : bytes[entry];
        const int h = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
        const uint32_t size = le32(bytes, entry + 8);
        const uint32_t at = le32(bytes, entry + 12);
        if (at + size > bytes.size() || size < 40) {
            f.problem = "image outside the file";
            return f;
        }
        if (le32(bytes, at) != 40 || static_cast<int>(le32(bytes, at + 4)) != w ||
            static_cast<int>(le32(bytes, at + 8)) != 2 * h || le16(bytes, at + 14) != 32) {
            f.problem = "image header does not match the directory";
            return f;
        }
        const std::size_t maskRow = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
        if (size !=
            40 + static_cast<std::size_t>(w * h) * 4 + maskRow * static_cast<std::size_t>(h)) {
            f.problem = "image size wrong";
            return f;
        }
        Image image(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t p =
                    at + 40 +
                    (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)) *
                        4;
                image.at(x, y) = (static_cast<uint32_t>(bytes[p + 3]) << 24) |
                                 (static_cast<uint32_t>(bytes[p + 2]) << 16) |
                                 (static_cast<uint32_t>(bytes[p + 1]) << 8) | bytes[p];
            }
        }
        std::vector<bool> mask(static_cast<std::size_t>(w * h));
        const std::size_t maskStart = at + 40 + static_cast<std::size_t>(w * h) * 4;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t bits =
                    bytes[maskStart + static_cast<std::size_t>(h - 1 - y) * maskRow +
                          static_cast<std::size_t>(x) / 8];
                mask[static_cast<std::size_t>(y * w + x)] = (bits & (0x80u >> (x % 8))) != 0;
            }
        }
        f.transparentByMask.push_back(std::move(mask));
        f.images.push_back(std::move(image));
    }
    f.valid = true;
    return f;
}

std::vector<uint8_t> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace skingen::testing
