// The restart panel (resource 127): a speech bubble above the HW Reset button that fades in
// and sends a hot, warm, cold or factory restart in the command form of the configured
// device type.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr UINT_PTR TIMER_FADE = 16;
constexpr UINT kFadePeriodMs = 100;
constexpr uint8_t kPanelRestAlpha = 15;  // opacity of the first visible fade step
constexpr uint8_t kPanelAlphaStep = 48;  // 15 + 5 steps = 255

// Bubble geometry in pixels: the body, then the tail that reaches down to the button.
constexpr int kPanelWidth = 250;
constexpr int kPanelHeight = 150;
constexpr int kPanelBodyHeight = 120;
constexpr int kPanelLeftOfButton = 187;  // panel left = button left - 187
constexpr int kPanelAboveButton = 150;   // panel top = button top - 150
constexpr int kPanelTailWidth = 20;

// The panel while it exists (shown or hidden); null before it is first shown and after it
// was destroyed.
extern HWND resetPanelWindow;
// Opacity the next fade step applies; kPanelRestAlpha when no fade runs.
extern uint8_t panelAlpha;

// The wait after a command is written; tests put a recorder here instead of sleeping.
using DrainPause = void (*)(DWORD milliseconds);
extern DrainPause drainPause;

// Asked before a factory restart, which erases the receiver's own settings: true to go on.
// The program asks the user in a message box; tests answer for them.
using FactoryResetConfirmation = bool (*)(HWND panel);
extern FactoryResetConfirmation confirmFactoryReset;

// Told why a restart could not be sent (no receiver connected, a recording playing): the
// program says it in a message box; tests record it.
using RestartRefusalNotice = void (*)(HWND panel, const wchar_t* why);
extern RestartRefusalNotice tellRestartRefused;

// Command 40008: shows and fades in the panel unless it is already visible.
void showResetPanel(HWND mainWindow, HWND resetButton);

// WM_WINDOWPOSCHANGING of the main window when it moves (the flags lack SWP_NOMOVE):
// moves an existing panel, shown or hidden, by the same offset.
void dockResetPanel(HWND mainWindow, const WINDOWPOS* newPosition);

// Writes a composed command and waits until the port has had time to drain it. Returns
// the bytes written, 0 when the port is closed.
DWORD sendPaced(const char* text, DWORD length);

// Empties the satellite table and both satellite views until the next GSV cycle.
void clearSatelliteDisplay();
