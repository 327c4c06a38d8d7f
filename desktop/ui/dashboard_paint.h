// Drawing of the main window's face: the skin, lamps, readouts and the two gauges.
#pragma once

#include <windows.h>

// Paints the whole 800 x 600 face through an off-screen surface, then copies it to `dc`.
void paintDashboard(HDC dc);

// The gauges, drawn on whatever surface `dc` is (paintDashboard's off-screen one).
void paintSpeedGauge(HDC dc);
void paintCourseGauge(HDC dc);

// Invalidates a fixed area of the main window without erasing.
struct PixelRect;
void invalidateArea(const PixelRect& area);
