// Resource and command numbers of the handheld program. Shared by the resource script and
// the window code; the numbers are fixed (menus, accelerators and dialogs refer to them).
#pragma once

// Strings
#define IDS_APP_TITLE 1      // "Tarsel Pelorin CE"
#define IDS_APP_CLASS 3      // "PELORIN"
#define IDS_TOOLS     104    // "Tools"
#define IDS_VIEW      40019  // "View"

// Icon, menus, accelerators, bitmaps, dialogs
#define IDI_ORVANE       101
#define IDR_MENUBAR      102
#define IDR_ACCELERATORS 3
#define IDD_ABOUT        103
#define IDB_LAMP_LIT     105
#define IDB_LAMP_DARK    106
#define IDB_TOOLBAR      113

// Controls of the about box
#define IDC_ABOUT_ICON    1001
#define IDC_ABOUT_VERSION 1002

// Commands
#define IDM_SHELL_OK         1
#define IDM_ABOUT            40003
#define IDM_TOOLS_MENU       40004
#define IDM_EXIT             40005
#define IDM_PORT_SETTING     40010
#define IDM_CONNECT          40011
#define IDM_DISCONNECT       40012
#define IDM_VIEW_MENU        40016
#define IDM_VIEW_DEVELOPMENT 40020
#define IDM_VIEW_NAVIGATION  40021
#define IDM_VIEW_SIGNAL      40022
#define IDM_PAUSE            40028
#define IDM_DETECT           40031
#define IDM_CLEAR            40033
#define IDM_COMMAND          40034
#define IDM_CONNECT_BUTTON   40037
#define IDM_RECOVER_RECEIVER 40040

// Child windows of the main window
#define IDC_MESSAGE_LIST    101
#define IDC_STATUS_BAR      104
#define IDC_NAVIGATION_VIEW 105
#define IDC_SIGNAL_VIEW     106
#define IDC_ACTIVITY_LAMP   134

// Timer of the main window while connected
#define IDT_MESSAGE_REDRAW 137
// Timer of the receiver watch while connected
#define IDT_RECEIVER_WATCH 138
// Timer of the restart timing's readout while a trial runs (its own: one id on the same
// window would replace the watch's timer and end it with the trial)
#define IDT_TTFF_READOUT 141

// The TTFF bench (Tools menu).
#define IDM_TTFF_BENCH 40038
