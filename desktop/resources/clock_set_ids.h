// Identifiers of the clock set preview dialog.
#pragma once

#define IDD_CLOCK_SET      130
#define IDC_CLOCK_RECEIVER 1101
#define IDC_CLOCK_PC       1102
#define IDC_CLOCK_OFFSET   1103
#define IDC_CLOCK_LATENCY  1104
#define IDC_CLOCK_VERDICT  1105
