// Helpers for the Win32 tests of the Pelorin program: message pumping, NMEA sentences with
// their checksum, off-screen rendering and pixel comparison against skin bitmap frames,
// and writing a window capture as a BMP artifact.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "message_pump.h"
#include "nmea_text.h"
#include "manual_clock.h"
#include "program_clock.h"
#include "test_texts.h"

// Runs the thread's messages for `ms` milliseconds.
void pumpMessages(DWORD ms);

// A 32-bit top-down surface to draw on and read back.
class PixelSurface {
public:
    PixelSurface(int width, int height);
    ~PixelSurface();
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;

    HDC dc() const
    {
        return dc_;
    }
    int width() const
    {
        return width_;
    }
    int height() const
    {
        return height_;
    }
    COLORREF pixel(int x, int y) const;
    void fill(COLORREF colour);

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// Frame `frame` (frames stacked vertically, `frameHeight` tall) of a skin bitmap, drawn on
// a surface of its own; null when the bitmap is missing.
struct BitmapImage {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};
bool loadBitmapFrame(int resourceId, int frame, int frameWidth, int frameHeight, BitmapImage& out);

// How many pixels of the w x h block at (x, y) of `surface` differ from `image`.
int countDifferences(const PixelSurface& surface, int x, int y, const BitmapImage& image);

// The window writes .\Pelorin.INI (and the clock its log) when it goes: each test program
// runs in a directory of its own, %TEMP%\pelorin-<name>-<process id>, entered here, and
// left - emptied of what the program wrote and removed - at the end.
class PrivateWorkDirectory {
public:
    void enter(const wchar_t* name);
    void leave();
    const std::wstring& path() const
    {
        return path_;
    }

private:
    std::wstring path_;
};

// The build date the tests give the program: before every receiver date they feed, so the
// clock gate decides on what the receiver says, whatever day the test was built.
constexpr CalendarTime kTestBuildDate{2026, 1, 1, 0, 0, 0, 0};

// The program's clock in the test's hand, a ManualClock: the PC's UTC it reads (in a time
// zone of UTC unless the test sets an offset), how a set goes and the build date. The ticks
// stay the system's unless the test holds them too (below).
ManualClock& testClock();
void useTestClock(const SYSTEMTIME& pcUtc, SetUtcClock setUtc,
                  EnableClockRight enableRight = nullptr,
                  const CalendarTime& buildDate = kTestBuildDate);
// The PC's clock reads `utc` now.
void setTestPcUtc(const SYSTEMTIME& utc);
// The program's ticks (and its precise time) stand still at `startMs` until the test
// advances them, and the PC's UTC moves with them: what the program times by them, the
// test moves without waiting.
void holdProgramTicks(uint64_t startMs);
void advanceProgramTicks(uint64_t ms);
// Back to the system's ticks; the PC's UTC stands where it was.
void releaseProgramTicks();

// The program started as a window test that only looks needs it: initialized, with a PC
// clock that reads `pcUtc` and fails the test if anything sets it, and port and clock
// dialogs that open nothing.
void initializeProgramToLook(const SYSTEMTIME& pcUtc);

// Writes the screen area of `window` as a 24-bit BMP; returns false on failure.
bool saveWindowCapture(HWND window, const std::wstring& path);
