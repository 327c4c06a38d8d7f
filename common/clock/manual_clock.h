// A clock a test moves by hand: it stands still until advanced, and its UTC moves with its
// ticks. Safe to read from a reader thread while the test steps it.
#pragma once

#include <atomic>
#include <cstdint>

#include "program_time.h"

class ManualClock final : public ProgramTime {
public:
    // Ticks start above 0: some timing takes 0 for "never".
    explicit ManualClock(const CalendarTime& utc = CalendarTime{2026, 12, 24, 8, 0, 0, 0},
                         uint64_t startMs = 1000000);

    uint64_t ticksMs() const override
    {
        return us_.load() / 1000;
    }
    uint64_t ticksUs() const override
    {
        return us_.load();
    }
    CalendarTime utcNow() const override;
    int localOffsetMinutes(const CalendarTime&) const override
    {
        return offsetMinutes_.load();
    }
    CalendarTime buildDate() const override
    {
        return calendarFromMs(buildDayMs_.load());
    }

    // Time passes: the ticks and UTC both move on.
    void advanceMs(uint64_t ms)
    {
        advanceUs(ms * 1000);
    }
    void advanceUs(uint64_t us)
    {
        us_ += us;
    }
    // The PC's clock is set (or read) to `utc` now; the ticks do not move.
    void setUtc(const CalendarTime& utc);
    void setTicksMs(uint64_t ms)
    {
        us_.store(ms * 1000);
    }
    void setLocalOffsetMinutes(int minutes)
    {
        offsetMinutes_.store(minutes);
    }
    void setBuildDate(const CalendarTime& day)
    {
        buildDayMs_.store(msSinceEpoch(day));
    }

private:
    std::atomic<uint64_t> us_;
    // UTC in microseconds since the epoch minus the ticks: the two move together.
    std::atomic<int64_t> utcBaseUs_;
    std::atomic<int> offsetMinutes_{0};
    std::atomic<int64_t> buildDayMs_;
};
