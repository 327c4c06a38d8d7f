// A clock a test moves by hand: it stands still until advanced, and its UTC moves with its
// ticks. Safe to read from a reader thread while the test steps it.
//
// A test that needs real time for a while (a window's own timers) lets the ticks run on
// another clock's (runTicksOn); the UTC then stands where the test set it.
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
        const ProgramTime* free = freeTicks_.load();
        return free != nullptr ? free->ticksMs() : us_.load() / 1000;
    }
    uint64_t ticksUs() const override
    {
        const ProgramTime* free = freeTicks_.load();
        return free != nullptr ? free->ticksUs() : us_.load();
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
    // The ticks stand at `ms`; the PC's clock goes on from where it stood.
    void setTicksMs(uint64_t ms);
    // The ticks are `clock`'s until held again (nullptr: held at the last stepped value).
    void runTicksOn(const ProgramTime* clock)
    {
        freeTicks_.store(clock);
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
    std::atomic<const ProgramTime*> freeTicks_{nullptr};
    std::atomic<int64_t> buildDayMs_;
};
