// The PC clock as the program reads and sets it. Every call goes through these slots so
// tests can stand in for them: a test must never set the real clock.
#pragma once

#include <windows.h>

using ReadUtcClock = void (*)(SYSTEMTIME* utc);
using SetUtcClock = BOOL (*)(const SYSTEMTIME* utc);
// Enables the process's right to change the system time (SE_SYSTEMTIME_NAME); FALSE when
// the account does not hold it.
using EnableClockRight = BOOL (*)();

struct PcClock {
    ReadUtcClock readUtc;                    // GetSystemTime
    SetUtcClock setUtc;                      // SetSystemTime
    EnableClockRight enableRight = nullptr;  // null: nothing to enable
};

extern PcClock pcClock;

// Back to the platform's functions.
void usePlatformClock();
