// Brushes, fonts, the needle pen and every skin bitmap: made once at start-up and kept for
// the life of the process, so a paint creates no GDI object of its own except its buffer.
#pragma once

#include <windows.h>

#include "dashboard_layout.h"

struct DrawingObjects {
    HBRUSH backgroundBrush;  // RGB(230,232,237): window class, top strip
    HBRUSH panelBrush;       // RGB(255,255,225): restart panel
    HFONT smallFont;         // Arial 12 px bold: date, time, sky PRNs
    HFONT largeFont;         // Arial 16 px bold: port, baud rate, gauge numbers
    HFONT versionFont;       // Monotype Corsiva 22 px bold: the version in the top strip
    HFONT coordinateFont;    // Arial 11 px bold: "48.12063 N" fits the coordinate boxes
    HFONT statusFont;        // Arial 11 px: the status and quality lines
    HFONT tinyFont;          // Arial 9 px: labels of narrow signal bars
    HPEN needlePen;
    HBITMAP titleBitmap;      // 101
    HBITMAP dashboardBitmap;  // 108
    HBITMAP trackingBitmap;   // 110
    HBITMAP signalBitmap;     // 111
    // The smaller pieces, drawn by frame.
    HBITMAP redLed;
    HBITMAP greenLed;
    HBITMAP fixIndicator;
    HBITMAP markerUsed;
    HBITMAP markerTracked;
    HBITMAP markerInView;
    HBITMAP barUsed;
    HBITMAP barTracked;
    HBITMAP barInView;
    HBITMAP connectButton;
    HBITMAP disconnectButton;
    HBITMAP recordButton;
    HBITMAP exitButton;
    HBITMAP helpButton;
    HBITMAP minimizeButton;
    HBITMAP closeButton;
    HBITMAP setClockButton;
    HBITMAP hwResetButton;
    HBITMAP pauseButton;
};

extern DrawingObjects drawing;

constexpr COLORREF kBackgroundColour = RGB(230, 232, 237);
constexpr COLORREF kPanelColour = RGB(255, 255, 225);

void createDrawingObjects();

// The loaded skin bitmap of a resource id (IDB_...), or null for an id that is not part of
// the skin or failed to load.
HBITMAP skinBitmap(int resourceId);

inline RECT toRect(const PixelRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

// Each skin bitmap, once drawn, stays selected in a DC of its own (a bitmap can be in one
// DC only): draw them through these two, never select them elsewhere.
// Copies w x h pixels of `bitmap` from (sx, sy) to (x, y) of `dc`. Nothing happens for a
// bitmap that failed to load, so a damaged skin leaves gaps instead of a crash.
void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy);
// The same, leaving the pixels of `key` colour of the bitmap out.
void drawBitmapKeyed(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy,
                     COLORREF key);
