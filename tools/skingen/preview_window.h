// A picture of the desktop window as the program paints it with these bitmaps and some
// sample values: for people reviewing the skin, never part of the build's output.
#pragma once

#include <vector>

#include "image.h"
#include "skin_catalog.h"

namespace skingen {

Image composeDesktopWindow(const std::vector<RenderedAsset>& desktop);

}  // namespace skingen
