// The two child views of the main window and the sentence log inside SignalView.
#pragma once

#include <windows.h>

// Creates TrackingView (109) and SignalView (112) as modeless children of `parent`.
void createChildViews(HWND parent);

// The decoder's onSentence hook: appends the line (CR LF included) to the log unless the
// log is paused. The log keeps the newest kSentenceLogLimit lines.
void logSentence(const char* line);

INT_PTR CALLBACK trackingViewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK signalViewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
