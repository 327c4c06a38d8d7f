// The desktop program's skin pictures. Multi-frame pictures hold their frames stacked
// vertically, frame 0 at the top, each as tall as the control that shows it. Each is drawn
// at a scale of 1 or 2 (for displays at 150 % and 200 %): the same artwork, its pixels
// twice as many each way at 2.
#pragma once

#include <vector>

#include "draw_kit.h"
#include "image.h"

namespace skingen {

Image drawTitle(int scale);                                             // 101
Image drawMainButton(const char* caption, bool statusLamp, int scale);  // 103, 104, 105, 130
// 129: the Connect button's face while connected: "Disconnect", its lamp lit in every frame.
Image drawDisconnectButton(int scale);
enum class CaptionGlyph { Cross, Bar };
Image drawCaptionButton(CaptionGlyph glyph, int scale);  // 106, 107
Image drawDashboard(int scale);                          // 108
Image drawTrackingBackground(int scale);                 // 110
Image drawSignalBackground(int scale);                   // 111
Image drawPauseButton(int scale);                        // 115
Image drawSignalBar(Rgb colour, int scale);              // 116, 117, 118
Image drawSkyMarker(Rgb colour, int scale);              // 119, 120, 121
Image drawSetClockButton(int scale);                     // 123
Image drawLed(Rgb colour, int scale);                    // 124, 125
Image drawFixLamp(int scale);                            // 126
Image drawHwResetButton(int scale);                      // 128
std::vector<Image> drawDesktopIcon();                    // icon 114

}  // namespace skingen
