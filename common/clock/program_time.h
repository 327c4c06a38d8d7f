// What both programs read of time: monotonic ticks, the PC's UTC clock, its time zone and
// the day the build is of. The programs are handed one at start-up (the system's); a test
// hands them a ManualClock it steps itself, so nothing the programs time depends on the
// wall clock, the machine's load or today's date.
//
// Reader threads read it too: an implementation answers from any thread.
#pragma once

#include <cstdint>

#include "calendar_time.h"

class ProgramTime {
public:
    // Monotonic milliseconds and microseconds since some fixed start (not the epoch).
    virtual uint64_t ticksMs() const = 0;
    virtual uint64_t ticksUs() const = 0;
    // The PC's clock, UTC.
    virtual CalendarTime utcNow() const = 0;
    // Local time minus UTC, in minutes, at the moment `utc` (daylight saving included).
    virtual int localOffsetMinutes(const CalendarTime& utc) const = 0;
    // Midnight UTC of the day this build is of.
    virtual CalendarTime buildDate() const = 0;

    // The low 32 bits, as GetTickCount counts: for the timing that works in 32 bits.
    uint32_t ticks32() const
    {
        return static_cast<uint32_t>(ticksMs());
    }
    CalendarTime toLocal(const CalendarTime& utc) const
    {
        return calendarFromMs(msSinceEpoch(utc) + int64_t{localOffsetMinutes(utc)} * 60000);
    }
    CalendarTime localNow() const
    {
        return toLocal(utcNow());
    }

protected:
    ~ProgramTime() = default;
};
