// The TTFF bench dialog: runs a series of restarts of one kind, shows each trial's times
// as they come and the figures at the end, and writes one CSV row per trial to a file
// beside the settings. Modal over the main window; the dashboard keeps updating.
#pragma once

#include <windows.h>

// Command IDM_TTFF_BENCH.
void runTtffBench(HWND owner);
