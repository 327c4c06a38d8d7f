// The PC clock as the program reads and sets it. Both go through these slots so tests can
// stand in for them: a test must never set the real clock.
#pragma once

#include <windows.h>

using ReadUtcClock = void (*)(SYSTEMTIME* utc);
using SetLocalClock = BOOL (*)(const SYSTEMTIME* local);

struct PcClock {
    ReadUtcClock readUtc;    // GetSystemTime
    SetLocalClock setLocal;  // SetLocalTime
};

extern PcClock pcClock;

// Back to the platform's functions.
void usePlatformClock();
