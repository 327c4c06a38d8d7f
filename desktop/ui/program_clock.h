// The program's one clock. Everything Pelorin reads of time (the passing milliseconds, the
// PC's date and time, the day it was built) and its one write (setting the PC clock from
// GPS) goes through the program's ProgramClock, so a test sets the day, the hour and the
// passing of time itself: a test never depends on today or sets the machine's clock.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gps_clock.h"

using ReadTicks = uint64_t (*)();
using ReadUtcClock = void (*)(SYSTEMTIME* utc);
using SetUtcClock = BOOL (*)(const SYSTEMTIME* utc);
// Enables the process's right to change the system time (SE_SYSTEMTIME_NAME); FALSE when
// the account does not hold it.
using EnableClockRight = BOOL (*)();

struct ProgramClock {
    ReadTicks ticks;               // monotonic milliseconds (GetTickCount64)
    ReadTicks preciseUs;           // monotonic microseconds (QueryPerformanceCounter)
    ReadUtcClock readUtc;          // the PC's clock in UTC (GetSystemTime)
    SetUtcClock setUtc;            // SetSystemTime
    EnableClockRight enableRight;  // null: nothing to enable
    CalendarTime buildDate;        // midnight UTC of the day this build is of

    // The low 32 bits, as GetTickCount counts: for the timing that works in DWORD.
    uint32_t ticks32() const
    {
        return static_cast<uint32_t>(ticks());
    }
    // readUtc in the PC's time zone.
    void readLocal(SYSTEMTIME* local) const;
};

// The platform's clock, and the build date the build wrote (PELORIN_BUILD_DATE_YMD).
ProgramClock platformClock();
CalendarTime thisBuildDate();
