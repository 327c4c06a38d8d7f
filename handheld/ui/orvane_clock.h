// Orvane's one clock. Everything the program reads of time (the passing milliseconds that
// time the restarts, the receiver watch and the navigation values, and the PC's date and
// time) goes through the program's OrvaneClock, so a test sets the day and moves the
// milliseconds itself instead of waiting for them or depending on today.
//
// The reader thread reads it too: the members are plain functions, set before a port opens.
#pragma once

#include <windows.h>

#include <cstdint>

struct OrvaneClock {
    uint64_t (*ticks)();               // monotonic milliseconds (GetTickCount64)
    void (*readUtc)(SYSTEMTIME* utc);  // the PC's clock in UTC (GetSystemTime)

    // The low 32 bits, as GetTickCount counts: for the timing that works in DWORD.
    uint32_t ticks32() const
    {
        return static_cast<uint32_t>(ticks());
    }
    // readUtc in the PC's time zone.
    void readLocal(SYSTEMTIME* local) const;
};

// The platform's clock.
OrvaneClock platformOrvaneClock();
