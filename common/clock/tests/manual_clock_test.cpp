#include "manual_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

CalendarTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return CalendarTime{year, month, day, hour, minute, second, ms};
}

TEST(ManualClock, StandsStillUntilStepped)
{
    ManualClock clock(at(2026, 12, 24, 8, 0, 0), 5000);
    EXPECT_EQ(clock.ticksMs(), 5000u);
    EXPECT_EQ(clock.ticksUs(), 5000000u);
    EXPECT_TRUE(clock.utcNow() == at(2026, 12, 24, 8, 0, 0));
    EXPECT_TRUE(clock.localNow() == at(2026, 12, 24, 8, 0, 0));
    EXPECT_TRUE(clock.buildDate() == at(2026, 1, 1, 0, 0, 0));
}

// Ticks and UTC move together, whichever way the test steps; setting the UTC moves the
// calendar only.
TEST(ManualClock, StepsMoveTicksAndUtcTogether)
{
    ManualClock clock(at(2026, 12, 31, 23, 59, 59), 1000);
    clock.advanceMs(1500);
    EXPECT_EQ(clock.ticksMs(), 2500u);
    EXPECT_TRUE(clock.utcNow() == at(2027, 1, 1, 0, 0, 0, 500));
    clock.advanceUs(1999);
    EXPECT_EQ(clock.ticksUs(), 2501999u);
    EXPECT_EQ(clock.ticksMs(), 2501u);
    EXPECT_TRUE(clock.utcNow() == at(2027, 1, 1, 0, 0, 0, 501));

    clock.setUtc(at(2026, 3, 1, 12, 0, 0));
    EXPECT_EQ(clock.ticksMs(), 2501u) << "a set PC clock leaves the ticks alone";
    clock.advanceMs(60000);
    EXPECT_TRUE(clock.utcNow() == at(2026, 3, 1, 12, 1, 0));

    clock.setTicksMs(0xFFFFFFFFull + 10);
    EXPECT_EQ(clock.ticks32(), 9u) << "32-bit ticks wrap as GetTickCount does";
    EXPECT_TRUE(clock.utcNow() == at(2026, 3, 1, 12, 1, 0)) << "moving the ticks keeps the UTC";

    clock.setLocalOffsetMinutes(-60);
    clock.setBuildDate(at(2027, 1, 3, 0, 0, 0));
    EXPECT_EQ(clock.localOffsetMinutes(clock.utcNow()), -60);
    EXPECT_TRUE(clock.buildDate() == at(2027, 1, 3, 0, 0, 0));
}

// Ticks run on another clock leave the UTC where it stood; held again they go on from the
// value the test last stepped to.
TEST(ManualClock, TicksRunOnAnotherClockLeaveTheUtcStill)
{
    ManualClock clock(at(2026, 12, 24, 8, 0, 0), 1000);
    ManualClock other(at(2000, 1, 1, 0, 0, 0), 777000);
    clock.runTicksOn(&other);
    EXPECT_EQ(clock.ticksMs(), 777000u);
    other.advanceMs(5);
    EXPECT_EQ(clock.ticksMs(), 777005u);
    EXPECT_EQ(clock.ticksUs(), 777005000u);
    EXPECT_TRUE(clock.utcNow() == at(2026, 12, 24, 8, 0, 0));
    clock.runTicksOn(nullptr);
    EXPECT_EQ(clock.ticksMs(), 1000u);
    clock.advanceMs(250);
    EXPECT_TRUE(clock.utcNow() == at(2026, 12, 24, 8, 0, 0, 250));
}

// A reader thread sees the steps as they are made and never a time going back.
TEST(ManualClock, AReaderThreadSeesTimeOnlyGoForward)
{
    ManualClock clock(at(2026, 12, 24, 8, 0, 0), 1);
    constexpr uint64_t kSteps = 20000;
    bool backwards = false;
    std::thread reader([&] {
        uint64_t last = 0;
        while (last < kSteps + 1) {
            const uint64_t now = clock.ticksMs();
            backwards = backwards || now < last;
            last = now;
        }
    });
    for (uint64_t i = 0; i < kSteps; ++i)
        clock.advanceMs(1);
    reader.join();
    EXPECT_FALSE(backwards);
    EXPECT_EQ(clock.ticksMs(), kSteps + 1);
}

}  // namespace
