#include "manual_clock.h"

ManualClock::ManualClock(const CalendarTime& utc, uint64_t startMs)
    : us_(startMs * 1000), utcBaseUs_(0),
      buildDayMs_(msSinceEpoch(CalendarTime{2026, 1, 1, 0, 0, 0, 0}))
{
    setUtc(utc);
}

CalendarTime ManualClock::utcNow() const
{
    const int64_t us = utcBaseUs_.load() + static_cast<int64_t>(us_.load());
    // Whole milliseconds, rounded down also before the epoch.
    return calendarFromMs(us >= 0 ? us / 1000 : -((-us + 999) / 1000));
}

void ManualClock::setTicksMs(uint64_t ms)
{
    const CalendarTime utc = utcNow();
    us_.store(ms * 1000);
    setUtc(utc);
}

void ManualClock::setUtc(const CalendarTime& utc)
{
    utcBaseUs_.store(msSinceEpoch(utc) * 1000 - static_cast<int64_t>(us_.load()));
}
