#include "replay_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Runs steps until the recording is fed or `steps` run out; the room is refilled each step
// (the program took what it was given).
struct FeedRun {
    uint32_t largest = 0;
    uint64_t fed = 0;
    int steps = 0;
};

FeedRun feedAll(uint64_t total, uint64_t duePerStep, bool asFast, uint32_t room, int steps)
{
    ReplayPacer pacer;
    pacer.total = total;
    FeedRun run;
    uint64_t due = 0;
    for (; run.steps < steps && !pacer.finished(); ++run.steps) {
        due += duePerStep;
        pacer.beginStep(due, asFast);
        uint32_t roomLeft = room;
        for (;;) {
            const uint32_t count = pacer.nextChunk(roomLeft, 4096);
            if (count == 0)
                break;
            if (count > run.largest)
                run.largest = count;
            pacer.delivered(count);
            run.fed += count;
            roomLeft -= count;
        }
    }
    return run;
}

// Bytes due beyond the room are fed as pieces of the room's size over the steps that
// follow, never in one chunk larger than the room: a ring of 2047 against chunks of 4096,
// reads of 2048 and more, an index whose times are all 0, as fast as possible.
TEST(ReplayPacer, FeedsWhatFitsAndKeepsTheRest)
{
    struct Case {
        const char* name;
        uint64_t total;
        uint64_t duePerStep;
        bool asFast;
        uint32_t room;
        int maxSteps;
        uint32_t largest;
    } const cases[] = {
        {"one 4096 chunk, ring of 2047", 4096, 4096, false, 2047, 3, 2047},
        {"exactly 2048 due", 2048, 2048, false, 2047, 2, 2047},
        {"all due at once (times 0)", 100000, 100000, false, 2047, 49, 2047},
        {"as fast as possible", 100000, 0, true, 2047, 49, 2047},
        {"as fast, whole chunks", 100000, 0, true, 8192, 25, 4096},
        {"slow pace, big room", 1000, 10, false, 2047, 100, 10},
        {"room of one byte", 50, 50, false, 1, 50, 1},
    };
    for (const Case& c : cases) {
        const FeedRun run = feedAll(c.total, c.duePerStep, c.asFast, c.room, 100000);
        EXPECT_EQ(run.fed, c.total) << c.name;
        EXPECT_LE(run.steps, c.maxSteps) << c.name;
        EXPECT_EQ(run.largest, c.largest) << c.name;
    }
}

TEST(ReplayPacer, NoRoomWaitsAndNothingPastTheDueOrTheEnd)
{
    ReplayPacer pacer;
    pacer.total = 1000;
    pacer.beginStep(600, false);
    EXPECT_EQ(pacer.nextChunk(0, 4096), 0u) << "no room: wait";
    EXPECT_EQ(pacer.nextChunk(500, 4096), 500u);
    pacer.delivered(500);
    EXPECT_TRUE(pacer.behind());
    EXPECT_EQ(pacer.nextChunk(4096, 4096), 100u);
    pacer.delivered(100);
    EXPECT_FALSE(pacer.behind());
    EXPECT_EQ(pacer.nextChunk(4096, 4096), 0u);
    pacer.beginStep(UINT64_MAX, false);  // a due beyond the file is the file's end
    EXPECT_EQ(pacer.nextChunk(UINT32_MAX, UINT32_MAX), 400u);
    pacer.delivered(UINT32_MAX);  // more than offered is taken as what was offered
    EXPECT_EQ(pacer.position, 1000u);
    EXPECT_TRUE(pacer.finished());
    pacer.moveTo(5000);
    EXPECT_EQ(pacer.position, 1000u);
}

// The clock shown never runs ahead of the bytes the program could take, never goes back,
// never passes the end.
TEST(ReplayPacer, ClockFollowsTheBytes)
{
    struct Case {
        uint64_t previous, advanced, positionTime;
        bool behind;
        uint64_t duration, shown;
    } const cases[] = {
        {1000, 1010, 1000, false, 3000, 1010},  // in step
        {1000, 1010, 500, true, 3000, 1000},    // held, never back
        {1000, 1500, 1200, true, 3000, 1200},   // held at the next byte's time
        {2990, 3100, 3000, false, 3000, 3000},  // not past the end ("00:05 / 00:03")
        {0, UINT64_MAX, 0, false, UINT64_MAX, UINT64_MAX},
        {0, UINT64_MAX, 0, true, 3000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayPacer::clockAfterStep(c.previous, c.advanced, c.positionTime, c.behind,
                                              c.duration),
                  c.shown)
            << c.previous << " " << c.advanced;
}

}  // namespace
