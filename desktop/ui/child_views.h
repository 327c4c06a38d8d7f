// The two child views of the main window and the sentence log inside SignalView.
#pragma once

#include <windows.h>

// Creates TrackingView (109) and SignalView (112) as modeless children of `parent`.
void createChildViews(HWND parent);

// The context menu's "Copy" of the sentence log (a WM_COMMAND to SignalView).
constexpr int IDM_LOG_COPY = 1010;

// The decoder's onSentence hook: appends the line (CR LF included) to the log unless the
// log is paused, and selects it. The log keeps the newest kSentenceLogLimit lines. Lines
// of one poll are added with drawing off; the log draws once when the poll has returned
// to the message loop (or at endSentenceLogBatch).
void logSentence(const char* line);
void endSentenceLogBatch();

// The selected lines, one per line with CR LF, as Unicode text on the clipboard; returns
// how many lines were copied (0: nothing selected or the clipboard refused).
int copySelectedLogLines();
// The log's context menu ("Copy", greyed without a selection); the caller destroys it.
HMENU createLogMenu();

INT_PTR CALLBACK trackingViewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK signalViewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
