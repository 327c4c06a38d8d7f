// Every message box of the program goes through here, so a test can answer the boxes
// instead of a user (a modal box would otherwise wait for a click that never comes).
#pragma once

#include <windows.h>

using MessageBoxHandler = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                  UINT type);

// MessageBoxW unless a handler is installed.
int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// nullptr restores MessageBoxW.
void setMessageBoxHandler(MessageBoxHandler handler);

// Centres `window` over `over`, kept inside the work area of the monitor that holds most of
// `over` (an owner hanging over the screen's edge keeps its boxes on the screen).
void centreOverWindow(HWND window, HWND over);
