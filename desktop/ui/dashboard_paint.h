// Drawing of the main window's face: the skin, lamps, readouts and the two gauges.
#pragma once

#include <windows.h>

#include <cstddef>

#include "receiver_sources.h"

// Paints the whole 800 x 600 face through an off-screen surface, then copies it to `dc`.
void paintDashboard(HDC dc);

// The gauges, drawn on whatever surface `dc` is (paintDashboard's off-screen one).
void paintSpeedGauge(HDC dc);
void paintCourseGauge(HDC dc);

// The COM Port readout: the port's number ("12" for COM12), "TCP" for a network receiver and
// "FILE" for a recording (its box holds a few characters; the full name is in the status).
const wchar_t* portReadoutText(ReceiverSourceKind kind, const wchar_t* portName, size_t capacity);
// The Baud Rate readout: the port's rate, which also paces a raw capture played from a file;
// a network receiver has no line rate of its own, so a dash.
void baudReadoutText(ReceiverSourceKind kind, uint32_t baudRate, char* out, size_t size);

// The status line under the baud rate: what the receiver is doing, the rate hunt, that the
// receiver was pulled, or why a network receiver cannot be reached.
void formatShownStatus(char* out, size_t size);

// Invalidates a fixed area of the main window without erasing.
struct PixelRect;
void invalidateArea(const PixelRect& area);
