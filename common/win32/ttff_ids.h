// Identifiers of the TTFF bench dialog of both programs, shared by their templates
// (ttff_dialogs.rc) and the code that drives it. Kept free of C++ so the resource compiler
// can read it.
#pragma once

#define IDD_TTFF_BENCH 140

#define IDC_TTFF_KIND       1101
#define IDC_TTFF_TRIALS     1102
#define IDC_TTFF_AFTER_FIX  1103
#define IDC_TTFF_SETTLE     1104
#define IDC_TTFF_EVERY      1105
#define IDC_TTFF_INTERVAL   1106
#define IDC_TTFF_TIMEOUT    1107
#define IDC_TTFF_START      1108
#define IDC_TTFF_STOP       1109
#define IDC_TTFF_STATUS     1110
#define IDC_TTFF_TRIAL_LIST 1111
#define IDC_TTFF_STATS_FIX  1112
#define IDC_TTFF_STATS_3D   1113
#define IDC_TTFF_CSV_PATH   1114
