// Tooltips and hover tracking of the skinned controls (the main window's three tools and
// one tool per satellite on the sky view).
#pragma once

#include <windows.h>

// The two tooltip windows, each made by the first setToolTip of its family: balloons for
// the main window's tools 40051..40053, plain tips for the satellites.
extern HWND mainToolTipWindow;
extern HWND satelliteToolTipWindow;
extern HWND signalBarToolTipWindow;  // the signal bars' tips (42000..42199)

// Adds the tool `id` of `owner` (rectangle in the owner's client pixels), or brings its
// rectangle and text up to date.
void setToolTip(HWND owner, const RECT& rect, const wchar_t* text, UINT id);

// Drops satellite tools (IDT_SATELLITE_FIRST..LAST) whose PRN is no longer among the satellites in view
// of the satellite table. Tools of PRNs above 40 lie past the range and stay.
void pruneSatelliteToolTips();

// Drops the tools of `owner` with identifiers first..last.
void removeToolTips(HWND owner, UINT first, UINT last);

// The main window's tools 40051..40053 (set-clock button, Data LED, third LED).
void createMainToolTips(HWND mainWindow, HWND setClockButton);

// WM_SETCURSOR of the main window: wParam is the window under the cursor. Keeps
// DashboardState::hoveredButton and repaints the buttons that change look.
void trackHover(HWND windowUnderCursor);
