// Orvane's clock: the suite's ProgramTime it was handed at start-up. Everything the program
// reads of time (the passing milliseconds that time the restarts, the receiver watch and
// the navigation values, and the PC's date and time) goes through it, so a test hands it a
// ManualClock and moves the milliseconds itself instead of waiting for them or depending
// on today.
//
// The reader thread reads it too: the clock is set before a port opens.
#pragma once

#include <windows.h>

#include <cstdint>

#include "program_time.h"
#include "system_clock.h"

struct OrvaneClock {
    const ProgramTime* time;  // never null

    uint64_t ticks() const
    {
        return time->ticksMs();
    }
    // The low 32 bits, as GetTickCount counts: for the timing that works in DWORD.
    uint32_t ticks32() const
    {
        return time->ticks32();
    }
    void readUtc(SYSTEMTIME* utc) const
    {
        ::readUtc(*time, utc);
    }
    // The PC's clock in its time zone.
    void readLocal(SYSTEMTIME* local) const
    {
        ::readLocal(*time, local);
    }
};
