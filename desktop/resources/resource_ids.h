// Resource and control numbers of the Pelorin desktop program (skin, icon, child views,
// main-window commands). The port dialog and the restart panel have theirs in dialog_ids.h.
#pragma once

#include <windows.h>

// Skin bitmaps.
#define IDB_TITLE             101
#define IDB_EXIT_BUTTON       103
#define IDB_CONNECT_BUTTON    104
#define IDB_HELP_BUTTON       105
#define IDB_CLOSE_BUTTON      106
#define IDB_MINIMIZE_BUTTON   107
#define IDB_DASHBOARD         108
#define IDB_TRACKING_VIEW     110
#define IDB_SIGNAL_VIEW       111
#define IDB_PAUSE_BUTTON      115
#define IDB_BAR_TRACKED       116
#define IDB_BAR_USED          117
#define IDB_BAR_IN_VIEW       118
#define IDB_MARKER_USED       119
#define IDB_MARKER_IN_VIEW    120
#define IDB_MARKER_TRACKED    121
#define IDB_SETCLOCK_BUTTON   123
#define IDB_RED_LED           124
#define IDB_GREEN_LED         125
#define IDB_FIX_INDICATOR     126
#define IDB_HWRESET_BUTTON    128
#define IDB_DISCONNECT_BUTTON 129
#define IDB_RECORD_BUTTON     130

#define IDI_PELORIN 114

// Child views.
#define IDD_TRACKING_VIEW 109
#define IDD_SIGNAL_VIEW   112
#define IDC_SENTENCE_LOG  1001
// The log's own window class (not a list box: it keeps its lines in a ring).
#define PELORIN_LOG_CLASS "PelorinSentenceLog"
#define IDC_LOG_PAUSE     1002

// Main-window commands; each owner-drawn button carries its command's number.
#define IDM_CONNECT  40001
#define IDM_EXIT     40002
#define IDM_ADVANCED 40003
#define IDM_HELP     40004
#define IDM_MINIMIZE 40005
#define IDM_CLOSE    40006
#define IDM_SETCLOCK 40007
#define IDM_HWRESET  40008

// Tooltip tools: the main window's own.
#define IDT_SETCLOCK_TIP 40051
#define IDT_DATA_LED_TIP 40052
#define IDT_SYNC_LED_TIP 40053
#define IDT_STATUS_TIP   40054
/* Satellites of the merged multi-constellation table by place, and the signal bars. */
#define IDT_SKY_SATELLITE_FIRST 41000
#define IDT_SKY_SATELLITE_LAST  41199
#define IDT_SIGNAL_BAR_FIRST    42000
#define IDT_SIGNAL_BAR_LAST     42199
/* The main window's fix line. */
#define IDT_FIX_LINE_TIP 43000
/* The classic sky view's satellites by PRN: every PRN a sentence can carry (SBAS is sent
   as 33..64 or as 120..158), so no satellite's tool falls among the main window's. */
#define IDT_SATELLITE_FIRST 44000
#define IDT_SATELLITE_LAST  44999

// The TTFF bench (right-click menu of the main window).
#define IDM_TTFF_BENCH 40061
