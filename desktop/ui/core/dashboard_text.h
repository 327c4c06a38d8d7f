// The texts of the dashboard's readouts, formatted into caller-owned fixed buffers.
#pragma once

#include <cstddef>
#include <cstdint>

// Longitude and latitude boxes hold at most 15 characters (a 16-character wide buffer).
constexpr size_t kCoordinateTextSize = 16;

// "%3.5f" of a ddmm.mmmm number divided by 100 (2503.1234 shows 25.03123). A text that
// would not fit the box (only absurd sentence fields produce one) is shown empty rather
// than cut into a wrong-looking number, and so is a value that is not a number at all.
// Returns false in those cases.
bool formatCoordinate(double nmeaValue, char* out, size_t outSize);

// "2027/01/03" (zero-padded) and "%2.2d:%2.2d:%2.2d".
void formatDate(int year, int month, int day, char* out, size_t outSize);
void formatTime(int hour, int minute, int second, char* out, size_t outSize);

// The port-name box shows the name from its fourth character on ("COM12" shows "12"); the
// artwork already says "COM". Names shorter than four characters show nothing. The name
// is read within `capacity` characters, so an unterminated buffer is never overrun.
const wchar_t* portNameSuffix(const wchar_t* portName, size_t capacity);

// Baud rates are shown and stored with "%d".
void formatBaudRate(uint32_t baudRate, char* out, size_t outSize);
