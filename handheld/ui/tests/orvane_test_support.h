// What the Orvane window tests share: a main window in a private settings folder, a pump
// that carries out window messages while waiting, readers for status parts and control
// texts, and a recorder that answers message boxes in place of a user.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "manual_clock.h"
#include "message_pump.h"
#include "settings_record.h"
#include "test_texts.h"

struct RecordedBox {
    std::wstring text;
    std::wstring caption;
};

// Boxes shown since the last clear (answered with OK at once).
std::vector<RecordedBox>& recordedBoxes();
void answerMessageBoxes();

// Carries out window messages for `milliseconds` (see pumpUntil).
void pumpFor(DWORD milliseconds);

// A fresh folder under the prefix's temp folder.
std::wstring makeTempFolder(const wchar_t* name);
std::vector<uint8_t> readWholeFile(const std::wstring& path);
void writeWholeFile(const std::wstring& path, const void* bytes, size_t size);

std::wstring statusPart(int part);
std::wstring controlText(HWND control);
bool menuItemChecked(int command);
bool menuItemGrayed(int command);
bool toolbarButtonChecked(int command);

// The program's clock in the test's hand, a ManualClock. The PC's UTC clock reads a fixed
// time (it does not move by itself while the ticks are the system's); every OrvaneWindow
// starts with kTestPcUtc, so no test depends on today.
SYSTEMTIME utcAt(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);
extern const SYSTEMTIME kTestPcUtc;  // 2026-12-24 08:00:00 UTC
ManualClock& testClock();
// The program (and its replays and network sources) read testClock().
void useTestClock();
void useTestUtc(const SYSTEMTIME& utc);
// The program's ticks stand still at `startMs` until the test advances them, and the PC's
// UTC moves with them: what the program times by them (the restart timing, the receiver
// watch, the navigation values), the test moves without waiting. Keep `startMs` above 0:
// 0 means "never" to some timing.
void holdProgramTicks(uint64_t startMs);
void advanceProgramTicks(uint64_t ms);
// Back to the system's clock.
void usePlatformClock();

// Sets the port text the next connect opens ("Serial   COM20:" for COM20).
void usePort(const std::wstring& comName, int baud);

// The main window of one test, created with its settings file in folder, destroyed (and
// so saved) when the object goes. It sets the program's PC clock to kTestPcUtc and leaves
// the platform's clock behind when it goes.
struct OrvaneApp;

class OrvaneWindow {
public:
    // oldFolder: where an earlier version kept the files (empty: none).
    explicit OrvaneWindow(const std::wstring& folder, const std::wstring& oldFolder = L"");
    ~OrvaneWindow();
    OrvaneWindow(const OrvaneWindow&) = delete;
    OrvaneWindow& operator=(const OrvaneWindow&) = delete;

    HWND handle() const
    {
        return window_;
    }
    bool ok() const
    {
        return window_ != nullptr;
    }
    // The app the window was created with.
    OrvaneApp& app() const;
    void command(int id);
    // Ends the window like the Exit command.
    void close();

private:
    HWND window_ = nullptr;
};

// Saves `area` of what `source` shows as a 24-bit BMP.
bool savePicture(HDC source, const RECT& area, const std::wstring& path);
// Saves the main window's client area as a 24-bit BMP.
bool saveWindowPicture(HWND window, const std::wstring& path);
