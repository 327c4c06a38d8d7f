// The sentence log's window: the newest lines in a ring (LogLines) drawn row by row from a
// buffer kept for the window's life. Adding lines is a copy into the ring; the window draws
// once when a batch of lines is shown, only its visible rows, and touches its scroll bars
// only when their range or position changed - a list box under Wine spends milliseconds a
// line on messages, item drawing and scroll bars at a full 57600-baud line.
//
// It answers the list box messages a reader of the log uses (LB_GETCOUNT, LB_GETTEXT,
// LB_GETTEXTLEN, LB_GETSEL..., LB_SETSEL, LB_SELITEMRANGE, LB_GETCURSEL, LB_GETCARETINDEX,
// LB_GETTOPINDEX, LB_GETITEMHEIGHT, LB_GETHORIZONTALEXTENT, LB_RESETCONTENT, LB_ADDSTRING),
// so tools and tests read it as they read a list box. Colours come from the parent's
// WM_CTLCOLORLISTBOX, once per draw; selected rows use the system highlight colours.
#pragma once

#include <windows.h>

#include "resource_ids.h"

constexpr wchar_t kSentenceLogClass[] = L"" PELORIN_LOG_CLASS;

// Registers the window class (once per process; true when it is registered).
bool registerSentenceLogClass(HINSTANCE instance);

// Adds a line (its text without the line end) as the newest row, the only one selected,
// scrolled into view; nothing is drawn yet.
void appendLogLine(HWND log, const char* text, int length);
// Shows what was added since the last call: the rows drawn again once.
void showAppendedLogLines(HWND log);

// The selected rows, one per line with CR LF, as Unicode text on the clipboard (owned by
// `owner`); returns how many rows were copied (0: none selected or the clipboard refused).
int copyLogSelection(HWND log, HWND owner);
