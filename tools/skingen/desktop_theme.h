// The desktop skin's palette: a dark graphite instrument panel with chrome, glass lamps,
// amber-on-black and black-on-LCD readouts. Pieces that the program copies over the
// dashboard (LEDs, the fix lamp) are cut from the same colours, so they fit their sockets.
#pragma once

#include "draw_kit.h"

namespace skingen::theme {

constexpr Rgb kPanelTop = rgb(47, 51, 60);
constexpr Rgb kPanelBottom = rgb(27, 29, 35);
constexpr Rgb kPlateTop = rgb(68, 73, 84);
constexpr Rgb kPlateBottom = rgb(45, 49, 58);
constexpr Rgb kLabel = rgb(205, 212, 224);
constexpr Rgb kHeading = rgb(150, 162, 180);
// Inside every lamp socket; LED and fix-lamp frames use exactly this colour around the glass.
constexpr Rgb kSocketRecess = rgb(14, 15, 18);
constexpr Rgb kVfdTop = rgb(9, 13, 12);
constexpr Rgb kVfdBottom = rgb(20, 27, 24);
constexpr Rgb kLcdTop = rgb(206, 218, 186);
constexpr Rgb kLcdBottom = rgb(176, 191, 156);

constexpr Rgb kTracked = rgb(150, 80, 255);
constexpr Rgb kUsed = rgb(40, 225, 90);
constexpr Rgb kNoSignal = rgb(240, 56, 48);

constexpr Rgb kSkyTop = rgb(3, 6, 20);
constexpr Rgb kSkyBottom = rgb(10, 22, 46);
constexpr Rgb kGrid = rgb(90, 200, 230);

constexpr Rgb kSignalTop = rgb(20, 26, 38);
constexpr Rgb kSignalBottom = rgb(11, 14, 22);
// Behind the bars, so a bar bitmap's margins melt into its slot.
constexpr Rgb kBarSlot = rgb(7, 9, 14);

}  // namespace skingen::theme
