// A picture of the desktop window as the program paints it with these bitmaps and some
// sample values: for people reviewing the skin, never part of the build's output.
#pragma once

#include <vector>

#include "image.h"
#include "skin_catalog.h"

namespace skingen {

// At a scale of 2 the window is painted with the 2x bitmaps, 1600 x 1200, as the program
// paints its face on a display at 200 %.
Image composeDesktopWindow(const std::vector<RenderedAsset>& desktop, int scale = 1);

}  // namespace skingen
