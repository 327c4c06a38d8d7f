// Pelorin's face is laid out in pixels of a 96-DPI screen. On a screen of more (150 %, 200 %)
// every length of the layout is multiplied by dpi / 96 so the window keeps its size on the
// desk and its text and pictures stay sharp; mouse positions come back the other way.
// Edges are scaled, not sizes, so pieces that touch at 96 DPI still touch.
#pragma once

#include "dashboard_layout.h"

struct DisplayScale {
    int dpi = 96;

    bool isOne() const
    {
        return dpi == 96;
    }
    double factor() const
    {
        return dpi / 96.0;
    }
    // Layout pixels to screen pixels, to the nearest.
    int toScreen(int length) const
    {
        const long long scaled = static_cast<long long>(length) * dpi;
        return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
    }
    // Screen pixels to the layout pixel they fall in.
    int toLayout(int length) const
    {
        const long long scaled = static_cast<long long>(length) * 96;
        return static_cast<int>(scaled >= 0 ? scaled / dpi : -((-scaled + dpi - 1) / dpi));
    }
    // A place given as left, top, width, height.
    PixelRect placeToScreen(const PixelRect& place) const
    {
        const int left = toScreen(place.left);
        const int top = toScreen(place.top);
        return PixelRect{left, top, toScreen(place.left + place.right) - left,
                         toScreen(place.top + place.bottom) - top};
    }
    // A rectangle given by its edges.
    PixelRect rectToScreen(const PixelRect& rect) const
    {
        return PixelRect{toScreen(rect.left), toScreen(rect.top), toScreen(rect.right),
                         toScreen(rect.bottom)};
    }
};
