#include <gtest/gtest.h>

#include <vector>

#include "poll_pacer.h"

namespace {

// Polls made for notices at the given ticks (refused ones poll when their wait is over).
int noticePolls(PollPacer& pacer, const std::vector<uint32_t>& notices)
{
    int polls = 0;
    for (uint32_t at : notices)
        if (pacer.noticeMayPoll(at)) {
            pacer.polled(at);
            ++polls;
        }
    return polls;
}

}  // namespace

// One epoch's sentences come in a few chunks: each is polled as it arrives.
TEST(PollPacer, AnEpochBurstIsPolledChunkByChunk)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> notices;
        int polls;
    };
    const Case cases[] = {
        {"one chunk", {1000}, 1},
        {"four chunks of one epoch", {1000, 1004, 1010, 1030}, 4},
        {"a fifth chunk waits", {1000, 1001, 1002, 1003, 1004}, 4},
        {"1 Hz epochs, four chunks each",
         {1000, 1005, 1010, 1015, 2000, 2005, 2010, 2015, 3000, 3005, 3010, 3015},
         12},
        {"ticks that wrap", {0xFFFFFFF0u, 0xFFFFFFF8u, 4, 12}, 4},
    };
    for (const Case& c : cases) {
        PollPacer pacer;
        EXPECT_EQ(noticePolls(pacer, c.notices), c.polls) << c.what;
    }
}

// A flooded line notices every few milliseconds: the notice polls settle at one per
// backstop period, so the dashboard is not repainted more often than by the timer alone.
TEST(PollPacer, AFloodIsPolledAtTheBackstopRate)
{
    PollPacer pacer;
    int polls = 0;
    uint32_t now = 5000;
    for (int i = 0; i < 10000; ++i, now += 2) {  // 20 s of notices 2 ms apart
        if (pacer.noticeMayPoll(now)) {
            pacer.polled(now);
            ++polls;
        } else {
            EXPECT_LE(pacer.msUntilNoticePoll(now), PollPacer::kRefillMs);
        }
        if (now % PollPacer::kBackstopMs == 0 && pacer.backstopDue(now)) {
            pacer.polled(now);
            ++polls;
        }
    }
    EXPECT_LE(polls, 20 * 10 + static_cast<int>(PollPacer::kBurst));
    EXPECT_GE(polls, 20 * 10 - 1);
}

// The timer polls a quiet line (a notice can be lost: the window was busy, the queue
// full), but not one the notices keep drained.
TEST(PollPacer, TheBackstopPollsOnlyAfterAQuietPeriod)
{
    PollPacer pacer;
    EXPECT_TRUE(pacer.backstopDue(0)) << "never polled";
    pacer.polled(1000);
    EXPECT_FALSE(pacer.backstopDue(1040));
    EXPECT_TRUE(pacer.backstopDue(1095)) << "a tick a little early still counts";
    EXPECT_TRUE(pacer.backstopDue(1300));
}

// A refused notice learns how long until its poll; after that wait it may poll.
TEST(PollPacer, ARefusedNoticeWaitsForTheNextRefill)
{
    PollPacer pacer;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(pacer.noticeMayPoll(100));
    EXPECT_FALSE(pacer.noticeMayPoll(130));
    const uint32_t wait = pacer.msUntilNoticePoll(130);
    EXPECT_EQ(wait, 70u);
    EXPECT_FALSE(pacer.noticeMayPoll(130 + wait - 1));
    EXPECT_TRUE(pacer.noticeMayPoll(130 + wait));
}
