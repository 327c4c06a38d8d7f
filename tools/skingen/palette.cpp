#include "palette.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace skingen {
namespace {

constexpr std::size_t kPaletteSize = 256;
constexpr std::size_t kMostExactColours = 48;

struct ColourCount {
    uint32_t rgb;
    uint32_t count;
};

int channel(uint32_t rgb, int which)
{
    return static_cast<int>((rgb >> (16 - 8 * which)) & 0xFFu);
}

// A box of the median cut: a run of colours in `colours`.
struct Box {
    std::size_t begin;
    std::size_t end;
    int longestChannel;
    int range;
    uint64_t weight;
};

Box describe(const std::vector<ColourCount>& colours, std::size_t begin, std::size_t end)
{
    int lo[3] = {255, 255, 255};
    int hi[3] = {0, 0, 0};
    uint64_t weight = 0;
    for (std::size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], channel(colours[i].rgb, c));
            hi[c] = std::max(hi[c], channel(colours[i].rgb, c));
        }
        weight += colours[i].count;
    }
    Box box{begin, end, 0, -1, weight};
    for (int c = 0; c < 3; ++c) {
        if (hi[c] - lo[c] > box.range) {
            box.range = hi[c] - lo[c];
            box.longestChannel = c;
        }
    }
    return box;
}

uint32_t meanColour(const std::vector<ColourCount>& colours, const Box& box)
{
    uint64_t sum[3] = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<uint64_t>(channel(colours[i].rgb, c)) * colours[i].count;
    }
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        const uint64_t v = (sum[c] + box.weight / 2) / box.weight;
        rgb |= static_cast<uint32_t>(v) << (16 - 8 * c);
    }
    return rgb;
}

std::vector<uint32_t> medianCut(std::vector<ColourCount> colours, std::size_t wanted)
{
    std::vector<Box> boxes;
    if (!colours.empty())
        boxes.push_back(describe(colours, 0, colours.size()));
    while (boxes.size() < wanted) {
        // Split where it helps most: wide boxes that many pixels fall into.
        std::size_t pick = boxes.size();
        double best = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2 || boxes[i].range <= 0)
                continue;
            const double score = static_cast<double>(boxes[i].range) *
                                 static_cast<double>(boxes[i].range) *
                                 static_cast<double>(boxes[i].weight);
            if (score > best) {
                best = score;
                pick = i;
            }
        }
        if (pick == boxes.size())
            break;
        const Box box = boxes[pick];
        const int c = box.longestChannel;
        std::stable_sort(colours.begin() + static_cast<long>(box.begin),
                         colours.begin() + static_cast<long>(box.end),
                         [c](const ColourCount& a, const ColourCount& b) {
                             return channel(a.rgb, c) < channel(b.rgb, c);
                         });
        uint64_t half = 0;
        std::size_t split = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            half += colours[i].count;
            split = i + 1;
            if (half * 2 >= box.weight)
                break;
        }
        boxes[pick] = describe(colours, box.begin, split);
        boxes.push_back(describe(colours, split, box.end));
    }
    std::vector<uint32_t> palette;
    for (const Box& box : boxes)
        palette.push_back(meanColour(colours, box));
    return palette;
}

uint32_t distance(uint32_t a, uint32_t b)
{
    // Weighted roughly by how sensitive the eye is to each primary.
    const int dr = channel(a, 0) - channel(b, 0);
    const int dg = channel(a, 1) - channel(b, 1);
    const int db = channel(a, 2) - channel(b, 2);
    return static_cast<uint32_t>(3 * dr * dr + 4 * dg * dg + 2 * db * db);
}

}  // namespace

IndexedImage quantize(const Image& image)
{
    std::map<uint32_t, uint32_t> histogram;
    for (uint32_t p : image.pixels)
        ++histogram[rgbOf(p)];

    IndexedImage out;
    out.width = image.width;
    out.height = image.height;

    if (histogram.size() <= kPaletteSize) {
        for (const auto& entry : histogram)
            out.palette.push_back(entry.first);
    } else {
        std::vector<ColourCount> byFrequency;
        for (const auto& entry : histogram)
            byFrequency.push_back({entry.first, entry.second});
        std::stable_sort(
            byFrequency.begin(), byFrequency.end(),
            [](const ColourCount& a, const ColourCount& b) { return a.count > b.count; });
        const std::size_t total = image.pixels.size();
        std::vector<ColourCount> rest;
        for (const ColourCount& cc : byFrequency) {
            const bool prominent = static_cast<uint64_t>(cc.count) * 200u >= total;
            if (prominent && out.palette.size() < kMostExactColours) {
                out.palette.push_back(cc.rgb);
            } else {
                rest.push_back(cc);
            }
        }
        const std::vector<uint32_t> reduced = medianCut(rest, kPaletteSize - out.palette.size());
        out.palette.insert(out.palette.end(), reduced.begin(), reduced.end());
    }

    std::unordered_map<uint32_t, uint8_t> lookup;
    for (const auto& entry : histogram) {
        std::size_t best = 0;
        uint32_t bestDistance = UINT32_MAX;
        for (std::size_t i = 0; i < out.palette.size(); ++i) {
            const uint32_t d = distance(entry.first, out.palette[i]);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
                if (d == 0)
                    break;
            }
        }
        lookup[entry.first] = static_cast<uint8_t>(best);
    }
    out.indices.reserve(image.pixels.size());
    for (uint32_t p : image.pixels)
        out.indices.push_back(lookup[rgbOf(p)]);
    return out;
}

Image expand(const IndexedImage& indexed)
{
    Image out(indexed.width, indexed.height);
    for (std::size_t i = 0; i < indexed.indices.size(); ++i)
        out.pixels[i] = 0xFF000000u | indexed.palette[indexed.indices[i]];
    return out;
}

}  // namespace skingen
