#include "receiver_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// How the watch judges a connection over time: units with and without a fix, silence, a
// receiver that stops, and one that comes back.
TEST(ReceiverWatch, StatesOverTime)
{
    struct Step {
        uint32_t atMs;
        int unit;  // 0 none, 1 a unit with a fix, 2 a unit without a fix
        WatchState expected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"silent receiver",
         {{0, 0, WatchState::Waiting},
          {5000, 0, WatchState::Waiting},
          {9999, 0, WatchState::Waiting},
          {10000, 0, WatchState::NoReceiver}}},
        {"receiving with a fix",
         {{500, 1, WatchState::Current},
          {1500, 1, WatchState::Current},
          {4000, 0, WatchState::Current}}},
        {"data stops",
         {{500, 1, WatchState::Current},
          {3499, 0, WatchState::Current},
          {3500, 0, WatchState::Stale},
          {10500, 0, WatchState::NoReceiver},
          {11000, 1, WatchState::Current}}},
        {"fix lost while data goes on",
         {{500, 1, WatchState::Current},
          {1500, 2, WatchState::Current},
          {3000, 2, WatchState::Current},
          {3500, 2, WatchState::Stale},
          {4500, 1, WatchState::Current}}},
        {"never a fix",
         {{500, 2, WatchState::Current},
          {2999, 2, WatchState::Current},
          {3000, 2, WatchState::Stale}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverWatch watch;
        EXPECT_EQ(watch.tick(0), WatchState::Closed);
        watch.opened(0);
        for (const Step& step : c.steps) {
            if (step.unit != 0) {
                watch.noteValidUnit(step.atMs);
                watch.noteFix(step.unit == 1, step.atMs);
            }
            EXPECT_EQ(watch.tick(step.atMs), step.expected) << step.atMs;
        }
        watch.closed();
        EXPECT_EQ(watch.tick(20000), WatchState::Closed);
    }
}

// Silence in detect mode steps the rate every kSilentHuntStepMs, with a wrapping clock too.
TEST(ReceiverWatch, SilentHuntSteps)
{
    ReceiverWatch watch;
    const uint32_t start = 0xFFFFFFFFu - 5000;
    watch.opened(start);
    EXPECT_FALSE(watch.silentHuntStepDue(start + 9000)) << "not before the bound";
    watch.tick(start + kNoReceiverAfterMs);
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.silentHuntStepDue(start + kNoReceiverAfterMs + 100));
    EXPECT_TRUE(watch.silentHuntStepDue(start + kNoReceiverAfterMs + kSilentHuntStepMs));
    EXPECT_FALSE(watch.silentHuntStepDue(start + kNoReceiverAfterMs + kSilentHuntStepMs + 10));
}

TEST(ReceiverWatch, Texts)
{
    char text[kWatchTextSize];
    noReceiverText("COM1:", 9600, false, text);
    EXPECT_EQ(std::string(text),
              "No receiver at COM1: 9600. Recover receiver (Tools menu) tries every rate");
    noReceiverText("COM12:", 4800, true, text);
    EXPECT_EQ(std::string(text), "No receiver at COM12: 4800; still trying every rate");
}

// A receiver that stops sending is told apart from one that goes on without a fix, and the
// change between the two is a change the window hears of.
TEST(ReceiverWatch, SilenceToldApartFromALostFix)
{
    struct Step {
        uint32_t atMs;
        int unit;  // 0 none, 1 a unit with a fix, 2 a unit without a fix
        bool silent;
        bool changed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"data stops",
         {{500, 1, false, true},
          {3499, 0, false, false},
          {3500, 0, true, true},
          {10500, 0, true, true},
          {11000, 1, false, true}}},
        {"fix lost, then data stops",
         {{500, 2, false, true},
          {3500, 2, false, true},
          {4000, 0, false, false},
          {6500, 0, true, true}}},
        {"never heard", {{5000, 0, false, false}, {10000, 0, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverWatch watch;
        watch.opened(0);
        for (const Step& step : c.steps) {
            if (step.unit != 0) {
                watch.noteValidUnit(step.atMs);
                watch.noteFix(step.unit == 1, step.atMs);
            }
            watch.tick(step.atMs);
            EXPECT_EQ(watch.silent(), step.silent) << step.atMs;
            EXPECT_EQ(watch.changed(), step.changed) << step.atMs;
        }
        watch.closed();
        EXPECT_FALSE(watch.silent());
    }
}
