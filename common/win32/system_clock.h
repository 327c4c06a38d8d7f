// The system's clock behind ProgramTime, and the SYSTEMTIME form of its calendar times for
// the Win32 calls that take one. The only place that reads the PC's time; the programs are
// handed it at start-up and tests hand them a ManualClock instead.
#pragma once

#include <windows.h>

#include "program_time.h"

// GetTickCount64, QueryPerformanceCounter, GetSystemTime, the PC's time zone and the build
// date the build wrote (PELORIN_BUILD_DATE_YMD).
const ProgramTime& systemClock();
CalendarTime thisBuildDate();

// With its day of the week, as the system's clock gives it.
SYSTEMTIME systemTimeFrom(const CalendarTime& time);
CalendarTime calendarFrom(const SYSTEMTIME& time);

inline void readUtc(const ProgramTime& clock, SYSTEMTIME* utc)
{
    *utc = systemTimeFrom(clock.utcNow());
}
inline void readLocal(const ProgramTime& clock, SYSTEMTIME* local)
{
    *local = systemTimeFrom(clock.localNow());
}
