// Pelorin's clock: the suite's ProgramTime it was handed at start-up (the passing
// milliseconds, the PC's date, time and time zone, the day it was built) and its one write,
// setting the PC clock from GPS. A test hands it a ManualClock and a setter of its own, so
// a test never depends on today, waits for time to pass or sets the machine's clock.
#pragma once

#include <windows.h>

#include <cstdint>

#include "calendar_time.h"
#include "program_time.h"
#include "system_clock.h"

using SetUtcClock = BOOL (*)(const SYSTEMTIME* utc);
// Enables the process's right to change the system time (SE_SYSTEMTIME_NAME); FALSE when
// the account does not hold it.
using EnableClockRight = BOOL (*)();

struct ProgramClock {
    const ProgramTime* time;       // what the program reads; never null
    SetUtcClock setUtc;            // SetSystemTime
    EnableClockRight enableRight;  // null: nothing to enable

    uint64_t ticks() const
    {
        return time->ticksMs();
    }
    // The low 32 bits, as GetTickCount counts: for the timing that works in DWORD.
    uint32_t ticks32() const
    {
        return time->ticks32();
    }
    uint64_t preciseUs() const
    {
        return time->ticksUs();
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
    // A UTC time in the PC's time zone.
    SYSTEMTIME toLocal(const SYSTEMTIME& utc) const
    {
        return systemTimeFrom(time->toLocal(calendarFrom(utc)));
    }
    CalendarTime buildDate() const
    {
        return time->buildDate();
    }
};

// The program's clock reading `time` (the system's at start-up) with the platform's setter.
ProgramClock platformClock(const ProgramTime& time = systemClock());
