// Processor time of this prefix's Linux processes (a program and its wineserver), read from
// /proc through Wine's Z: drive. GetProcessTimes of another process counts only part of its
// time under Wine, and the wineserver is no Windows process at all, so a test that measures
// what a program costs reads the host's own account too.
#pragma once

#include <windows.h>

// Processor ticks (user + system, all threads) of this prefix's process whose name starts
// with `name` ("wineserver", "Pelorin.exe"): the one whose environment names our
// WINEPREFIX. Other prefixes' processes on the machine are not ours. -1: none found.
long long ourProcessTicks(const char* name);

constexpr double kProcTicksPerSecond = 100.0;  // USER_HZ on Linux

// Percent of one core between two readings of ourProcessTicks taken elapsedMs apart; -1 when
// either reading failed.
double ticksPercentOfCore(long long before, long long after, DWORD elapsedMs);
