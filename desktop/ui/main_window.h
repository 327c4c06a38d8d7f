// MainWindow: the borderless 800 x 600 skin, its commands, timers and dragging.
#pragma once

#include <windows.h>

constexpr UINT_PTR TIMER_DATA_LED = 2;     // one-shot: the Data LED goes dark
constexpr UINT_PTR TIMER_SYNC_WATCH = 3;   // one-shot: no NMEA within 5 s of connecting
constexpr UINT_PTR TIMER_POLL = 4;         // drains the decoder while connected (backstop)
constexpr UINT_PTR TIMER_FRESHNESS = 5;    // greys what aged, updates the status text
constexpr UINT_PTR TIMER_NOTICE_POLL = 6;  // one-shot: a data notice's poll that had to wait
constexpr UINT_PTR TIMER_BAUD_HUNT = 12;   // "Auto": listens, switches the rate, locks

constexpr UINT kDataLedTimeoutMs = 1000;
constexpr UINT kSyncWatchMs = 5000;
constexpr UINT kPollPeriodMs = 100;
constexpr UINT kBaudHuntTickMs = 100;
constexpr UINT kFreshnessPeriodMs = 1000;

extern const wchar_t kMainWindowClass[];
extern const wchar_t kMainWindowTitle[];
extern const wchar_t kHelpWindowTitle[];

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the window class and creates MainWindow with its children, in their fixed
// order. Returns the window, or null when the class or the window could not be made.
HWND createMainWindow(HINSTANCE instance);

void openHelp();
