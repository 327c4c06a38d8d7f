#include "bmp_file.h"

namespace skingen {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

uint32_t paddedRow(uint32_t bytes)
{
    return (bytes + 3u) & ~3u;
}

void putInfoHeader(std::vector<uint8_t>& out, int width, int height, uint16_t bits,
                   uint32_t imageBytes, uint32_t coloursUsed)
{
    put32(out, kInfoHeaderSize);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));  // positive: bottom-up rows
    put16(out, 1);                              // planes
    put16(out, bits);
    put32(out, 0);  // BI_RGB
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dpi, as most editors write it
    put32(out, 2835);
    put32(out, coloursUsed);
    put32(out, 0);
}

void putFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t pixelOffset)
{
    out.push_back('B');
    out.push_back('M');
    put32(out, fileSize);
    put32(out, 0);
    put32(out, pixelOffset);
}

}  // namespace

std::vector<uint8_t> encodeBmp24(const Image& image)
{
    const uint32_t row = paddedRow(static_cast<uint32_t>(image.width) * 3u);
    const uint32_t imageBytes = row * static_cast<uint32_t>(image.height);
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    std::vector<uint8_t> out;
    out.reserve(offset + imageBytes);
    putFileHeader(out, offset + imageBytes, offset);
    putInfoHeader(out, image.width, image.height, 24, imageBytes, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.at(x, y);
            out.push_back(blueOf(p));
            out.push_back(greenOf(p));
            out.push_back(redOf(p));
        }
        while (out.size() - start < row)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> encodeBmp8(const IndexedImage& image)
{
    const uint32_t row = paddedRow(static_cast<uint32_t>(image.width));
    const uint32_t imageBytes = row * static_cast<uint32_t>(image.height);
    const uint32_t colours = static_cast<uint32_t>(image.palette.size());
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize + colours * 4u;
    std::vector<uint8_t> out;
    out.reserve(offset + imageBytes);
    putFileHeader(out, offset + imageBytes, offset);
    putInfoHeader(out, image.width, image.height, 8, imageBytes, colours);
    for (uint32_t rgb : image.palette) {
        out.push_back(blueOf(rgb));
        out.push_back(greenOf(rgb));
        out.push_back(redOf(rgb));
        out.push_back(0);
    }
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        const std::size_t first =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        out.insert(out.end(), image.indices.begin() + static_cast<long>(first),
                   image.indices.begin() +
                       static_cast<long>(first + static_cast<std::size_t>(image.width)));
        while (out.size() - start < row)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> encodeIco(const std::vector<Image>& images)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const Image& image : images) {
        std::vector<uint8_t> body;
        const uint32_t colourBytes = static_cast<uint32_t>(image.width * image.height) * 4u;
        const uint32_t maskRow = ((static_cast<uint32_t>(image.width) + 31u) / 32u) * 4u;
        const uint32_t maskBytes = maskRow * static_cast<uint32_t>(image.height);
        // An icon's header counts the colour and the mask rows together: twice the height.
        putInfoHeader(body, image.width, image.height * 2, 32, colourBytes + maskBytes, 0);
        for (int y = image.height - 1; y >= 0; --y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = image.at(x, y);
                body.push_back(blueOf(p));
                body.push_back(greenOf(p));
                body.push_back(redOf(p));
                body.push_back(alphaOf(p));
            }
        }
        for (int y = image.height - 1; y >= 0; --y) {
            std::vector<uint8_t> mask(maskRow, 0);
            for (int x = 0; x < image.width; ++x) {
                if (alphaOf(image.at(x, y)) < 128)
                    mask[static_cast<std::size_t>(x) / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
            }
            body.insert(body.end(), mask.begin(), mask.end());
        }
        bodies.push_back(std::move(body));
    }

    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // icon, not cursor
    put16(out, static_cast<uint32_t>(images.size()));
    uint32_t offset = 6u + 16u * static_cast<uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].width >= 256 ? 0 : images[i].width));
        out.push_back(static_cast<uint8_t>(images[i].height >= 256 ? 0 : images[i].height));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<uint32_t>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace skingen
