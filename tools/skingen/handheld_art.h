// The handheld program's pictures: activity lamp frames, the menu-bar button strip, icon.
#pragma once

#include <vector>

#include "image.h"

namespace skingen {

// The lamp window shows 24 x 16, but the status bar clips it to its left 20 columns, so the
// ball sits in those. The grey around it is the usual face colour of a status bar
// (RGB(240,240,240)); the lamp is copied as it is, so it cannot follow the system colours.
Image drawActivityLamp(bool lit);  // 105 lit (blue), 106 dark (grey)
// Five 16 x 16 images on the toolbar's mapped grey: plug apart, circling arrows, pause
// bars, broom, plug joined.
Image drawToolbarStrip();               // 113
std::vector<Image> drawHandheldIcon();  // icon 101

constexpr int kLampWidth = 24, kLampHeight = 16;
constexpr int kToolbarImage = 16, kToolbarImages = 5;
// Toolbar bitmaps are drawn on RGB(192,192,192), the grey that toolbars replace with the
// button face colour when they load a bitmap. They also replace pure black, RGB(128,128,128)
// and pure white with the text, shadow and highlight colours; the strip's palette keeps
// clear of those exact values (see avoidToolbarMappedColours).
constexpr uint32_t kToolbarGrey = 0xC0C0C0u;
constexpr uint32_t kStatusBarFace = 0xF0F0F0u;

// Moves palette entries off the colours a toolbar remaps, leaving the background grey.
void avoidToolbarMappedColours(std::vector<uint32_t>& palette);

}  // namespace skingen
