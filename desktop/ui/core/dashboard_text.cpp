#include "dashboard_text.h"

#include <cmath>
#include <cstdio>

bool formatCoordinate(double nmeaValue, char* out, size_t outSize)
{
    if (outSize == 0)
        return false;
    // "nan" and "inf" (strtod reads them from a sentence field) are no position.
    if (!std::isfinite(nmeaValue)) {
        out[0] = '\0';
        return false;
    }
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%3.5f", nmeaValue / 100.0);
    if (length < 0 || static_cast<size_t>(length) >= sizeof text ||
        static_cast<size_t>(length) >= kCoordinateTextSize ||
        static_cast<size_t>(length) >= outSize) {
        out[0] = '\0';
        return false;
    }
    std::snprintf(out, outSize, "%s", text);
    return true;
}

void formatDate(int year, int month, int day, char* out, size_t outSize)
{
    std::snprintf(out, outSize, "%04d/%02d/%02d", year, month, day);
}

void formatTime(int hour, int minute, int second, char* out, size_t outSize)
{
    std::snprintf(out, outSize, "%2.2d:%2.2d:%2.2d", hour, minute, second);
}

const wchar_t* portNameSuffix(const wchar_t* portName, size_t capacity)
{
    static const wchar_t kEmpty[] = L"";
    constexpr size_t kArtworkPrefix = 3;
    for (size_t i = 0; i < kArtworkPrefix + 1; ++i) {
        if (i >= capacity || portName[i] == L'\0')
            return kEmpty;
    }
    // The suffix must itself end within the buffer.
    for (size_t i = kArtworkPrefix; i < capacity; ++i) {
        if (portName[i] == L'\0')
            return portName + kArtworkPrefix;
    }
    return kEmpty;
}

void formatBaudRate(uint32_t baudRate, char* out, size_t outSize)
{
    std::snprintf(out, outSize, "%d", static_cast<int>(baudRate));
}
