// Brushes, fonts, the needle pen and the four large skin bitmaps: made once at start-up
// and kept for the life of the process.
#pragma once

#include <windows.h>

#include "dashboard_layout.h"

struct DrawingObjects {
    HBRUSH backgroundBrush;  // RGB(230,232,237): window class, top strip
    HBRUSH panelBrush;       // RGB(255,255,225): restart panel
    HFONT smallFont;         // Arial 12 px bold: coordinates, date, time, sky PRNs
    HFONT largeFont;         // Arial 16 px bold: port, baud rate, gauge numbers
    HPEN needlePen;
    HBITMAP titleBitmap;      // 101
    HBITMAP dashboardBitmap;  // 108
    HBITMAP trackingBitmap;   // 110
    HBITMAP signalBitmap;     // 111
};

extern DrawingObjects drawing;

constexpr COLORREF kBackgroundColour = RGB(230, 232, 237);
constexpr COLORREF kPanelColour = RGB(255, 255, 225);

void createDrawingObjects();

inline RECT toRect(const PixelRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

// Copies w x h pixels of `bitmap` from (sx, sy) to (x, y) of `dc`. Nothing happens for a
// bitmap that failed to load, so a damaged skin leaves gaps instead of a crash.
void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy);
