#include "replay_timeline.h"

#include <gtest/gtest.h>

namespace {

// Each read of an indexed recording comes due at the time it arrived.
TEST(ReplayTimeline, PacesByTheIndex)
{
    const CaptureIndexEntry entries[] = {{0, 0}, {100, 1000}, {250, 2000}, {400, 2000}};
    ReplayTimeline timeline;
    timeline.useIndex(entries, 4, 500);
    EXPECT_EQ(timeline.durationMilliseconds(), 2000u);
    struct Case {
        uint64_t ms;
        uint64_t due;
    } const cases[] = {{0, 100}, {999, 100}, {1000, 250}, {1999, 250}, {2000, 500}, {9999, 500}};
    for (const Case& c : cases)
        EXPECT_EQ(timeline.offsetDueAt(c.ms), c.due) << c.ms;
    EXPECT_EQ(timeline.timeOfOffset(0), 0u);
    EXPECT_EQ(timeline.timeOfOffset(150), 1000u);
    EXPECT_EQ(timeline.timeOfOffset(499), 2000u);
}

// A raw file cut shorter than its index: entries past the end are dropped.
TEST(ReplayTimeline, IndexLongerThanTheFile)
{
    const CaptureIndexEntry entries[] = {{0, 0}, {100, 1000}, {250, 2000}};
    ReplayTimeline timeline;
    timeline.useIndex(entries, 3, 200);
    EXPECT_EQ(timeline.durationMilliseconds(), 1000u);
    EXPECT_EQ(timeline.offsetDueAt(5000), 200u);
    timeline.useIndex(entries, 3, 0);
    EXPECT_EQ(timeline.offsetDueAt(5000), 0u);
    timeline.useIndex(entries, 0, 77);  // no index at all: everything is due
    EXPECT_EQ(timeline.offsetDueAt(0), 77u);
}

// A capture without an index comes as fast as the line would carry it.
TEST(ReplayTimeline, PacesByBaudRate)
{
    ReplayTimeline timeline;
    timeline.useBaudRate(4800, 4800);
    EXPECT_EQ(timeline.durationMilliseconds(), 10000u);  // 480 bytes per second
    EXPECT_EQ(timeline.offsetDueAt(1000), 480u);
    EXPECT_EQ(timeline.offsetDueAt(60000), 4800u);
    EXPECT_EQ(timeline.timeOfOffset(480), 1000u);
    for (uint64_t offset = 0; offset <= 4800; offset += 37)
        EXPECT_GE(timeline.offsetDueAt(timeline.timeOfOffset(offset)), offset);
    timeline.useBaudRate(0, 10);
    EXPECT_EQ(timeline.offsetDueAt(10000), 1u);  // a rate of 0 is taken as 1 baud
}

TEST(ReplayClock, SpeedAndPause)
{
    ReplayClock clock;
    clock.speed = 5.0;
    clock.advance(100);
    EXPECT_DOUBLE_EQ(clock.mediaMilliseconds, 500.0);
    clock.paused = true;
    clock.advance(100);
    EXPECT_DOUBLE_EQ(clock.mediaMilliseconds, 500.0);
    clock.paused = false;
    clock.speed = 0.0;
    EXPECT_TRUE(clock.asFastAsPossible());
}

}  // namespace
