// Pelorin's About box and the main window's right-click menu, which leads to it and to the
// help file (the skin has no room for a menu bar).
#pragma once

#include <windows.h>

// Resource numbers, kept clear of the skin's pictures, the views and dialogs (101 to 128), the
// main window's commands and the tooltip tools.
#define IDD_ABOUT_BOX         300
#define IDR_MAIN_CONTEXT_MENU 301
#define IDC_ABOUT_ICON        1101
#define IDC_ABOUT_VERSION     1102
#define IDM_HELP_TOPICS       40100
#define IDM_ABOUT_PELORIN     40101

#ifndef RC_INVOKED

// The About box, modal over `owner`: program name, version, copyright.
void showAboutBox(HWND owner);

// Shows the right-click menu at the cursor (or, from the keyboard, at the window's corner)
// and carries out the chosen item. `lParam` is WM_CONTEXTMENU's.
void showMainContextMenu(HWND window, LPARAM lParam);

#endif
