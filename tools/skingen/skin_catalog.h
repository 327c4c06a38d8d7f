// Every picture the two GUI programs compile in: resource number, file name, format and
// how it is drawn. The resource-script fragments and the build's list of outputs both
// come from this table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace skingen {

enum class Program { Desktop, Handheld };
enum class Encoding { Indexed8, Rgb24, Icon };

struct SkinAsset {
    Program program;
    int resourceId;
    Encoding encoding;
    int width;   // of the whole bitmap; icons: the largest image
    int height;  // of the whole bitmap, all frames together
    int frames;  // stacked vertically, frame 0 at the top
    std::string fileName;
    Image (*drawBitmap)(int scale);
    std::vector<Image> (*drawIcon)();
    // 2 for the desktop's second set of bitmaps, drawn for displays at 150 % and 200 %.
    int scale = 1;
};

// The desktop's bitmaps drawn at 2x: resource number and file name of each 1x bitmap's twin.
constexpr int kDoubleSizeIdOffset = 1000;
std::string doubleSizeFileName(int resourceId);  // "bmp<id>x2.bmp"

// The 1x pictures first, then the desktop's 2x twins in the same order.
const std::vector<SkinAsset>& skinAssets();

struct RenderedAsset {
    const SkinAsset* asset;
    std::vector<uint8_t> fileBytes;
    std::vector<Image> shown;  // what the file really holds, after colour reduction
};

std::vector<RenderedAsset> renderSkin(Program program);

// The resource-script lines that compile a program's pictures in.
std::string rcFragment(Program program);

// Writes the program's files into directory (created if missing). On failure returns false
// and says why in *error.
bool writeSkin(Program program, const std::string& directory, std::string* error);

// PNG copies for people to look at, small pictures enlarged.
bool writePreviews(Program program, const std::string& directory, std::string* error);

const char* programName(Program program);

}  // namespace skingen
