// The desktop program's skin pictures. Multi-frame pictures hold their frames stacked
// vertically, frame 0 at the top, each as tall as the control that shows it.
#pragma once

#include <vector>

#include "draw_kit.h"
#include "image.h"

namespace skingen {

Image drawTitle();                                           // 101
Image drawMainButton(const char* caption, bool statusLamp);  // 103, 104, 105, 130
// 129: the Connect button's face while connected: "Disconnect", its lamp lit in every frame.
Image drawDisconnectButton();
enum class CaptionGlyph { Cross, Bar };
Image drawCaptionButton(CaptionGlyph glyph);  // 106, 107
Image drawDashboard();                        // 108
Image drawTrackingBackground();               // 110
Image drawSignalBackground();                 // 111
Image drawPauseButton();                      // 115
Image drawSignalBar(Rgb colour);              // 116, 117, 118
Image drawSkyMarker(Rgb colour);              // 119, 120, 121
Image drawSetClockButton();                   // 123
Image drawLed(Rgb colour);                    // 124, 125
Image drawFixLamp();                          // 126
Image drawHwResetButton();                    // 128
std::vector<Image> drawDesktopIcon();         // icon 114

}  // namespace skingen
