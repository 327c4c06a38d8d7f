// The handheld program's pictures: activity lamp frames, the menu-bar button strip, icon.
#pragma once

#include <vector>

#include "image.h"

namespace skingen {

// The lamp window shows 24 x 16, but the status bar clips it to its left 20 columns, so the
// ball sits in those. The grey around it is the status bar's face.
Image drawActivityLamp(bool lit);  // 105 lit (blue), 106 dark (grey)
// Five 16 x 16 images on the toolbar's mapped grey: plug apart, circling arrows, pause
// bars, broom, plug joined.
Image drawToolbarStrip();          // 113
std::vector<Image> drawHandheldIcon();  // icon 101

constexpr int kLampWidth = 24, kLampHeight = 16;
constexpr int kToolbarImage = 16, kToolbarImages = 5;
// Toolbar bitmaps are drawn on RGB(192,192,192), the grey that toolbars replace with the
// button face colour when they load a bitmap.
constexpr uint32_t kToolbarGrey = 0xC0C0C0u;
constexpr uint32_t kStatusBarFace = 0xD4D0C8u;

}  // namespace skingen
