#include "quiet_gap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Notices {
    std::vector<uint32_t> at;  // when the window was told
};

// Drives the rule as a reader does: each read is taken, and between reads the reader waits
// as long as waitMs says (a wait that ends before the next read is a quiet line).
Notices replay(QuietGap& gap, const std::vector<uint32_t>& reads, uint32_t end)
{
    Notices out;
    const uint32_t start = reads.empty() ? 0 : reads.front();
    uint32_t now = start;
    size_t next = 0;
    while (now - start <= end - start) {
        if (next < reads.size() && reads[next] == now) {
            ++next;
            if (gap.took(now)) {
                out.at.push_back(now);
                gap.noticed();
            }
            continue;
        }
        const uint32_t wait = gap.waitMs(now);
        const uint32_t nextRead = next < reads.size() ? reads[next] : end + 1;
        if (wait != QuietGap::kNoWait && now + wait - start < nextRead - start) {
            now += wait;
            if (gap.due(now)) {
                out.at.push_back(now);
                gap.noticed();
            }
            continue;
        }
        now = nextRead;
    }
    return out;
}

std::vector<uint32_t> readsEvery(uint32_t start, uint32_t stepMs, uint32_t count)
{
    std::vector<uint32_t> reads;
    for (uint32_t i = 0; i < count; ++i)
        reads.push_back(start + i * stepMs);
    return reads;
}

struct BurstCase {
    const char* what;
    std::vector<uint32_t> reads;
    uint32_t gapMs;
    size_t mostNotices;
};

// However a delivery is cut up, the window hears of it a few times, not once per read.
TEST(QuietGap, ABurstOfSmallReadsIsToldFewTimes)
{
    const BurstCase cases[] = {
        {"one read", {1000}, 4, 1},
        {"an epoch in 2 ms reads (40 reads, 80 ms)", readsEvery(1000, 2, 40), 4, 6},
        {"an epoch in 1 ms reads", readsEvery(1000, 1, 80), 4, 6},
        {"3 ms reads under a 4 ms gap", readsEvery(1000, 3, 30), 4, 7},
        {"2 ms reads under a 3 ms gap", readsEvery(1000, 2, 40), 3, 6},
        {"5 ms reads at 4800 (5 ms gap)", readsEvery(1000, 4, 20), 5, 6},
        {"ticks that wrap", readsEvery(0xFFFFFFF0u, 2, 20), 4, 3},
    };
    for (const BurstCase& c : cases) {
        QuietGap gap(c.gapMs);
        const Notices told = replay(gap, c.reads, c.reads.back() + 100);
        EXPECT_GE(told.at.size(), 1u) << c.what;
        EXPECT_LE(told.at.size(), c.mostNotices) << c.what;
        EXPECT_FALSE(gap.waiting()) << c.what << ": bytes left untold";
    }
}

// The last byte of a line that then goes quiet is told of one gap later, never later.
TEST(QuietGap, TheLastByteIsToldOneGapAfterIt)
{
    const uint32_t gaps[] = {4, 5};
    for (uint32_t gapMs : gaps) {
        QuietGap gap(gapMs);
        const std::vector<uint32_t> reads = {500, 501, 503, 504};
        const Notices told = replay(gap, reads, 1000);
        ASSERT_EQ(told.at.size(), 1u) << gapMs;
        EXPECT_EQ(told.at.back(), 504 + gapMs) << gapMs;
    }
}

// A line that never pauses is still told of kLongestMs after its first untold read.
TEST(QuietGap, AStreamWithoutPausesIsToldEveryLongestPeriod)
{
    QuietGap gap(4);
    const std::vector<uint32_t> reads = readsEvery(100, 1, 200);
    const Notices told = replay(gap, reads, 400);
    ASSERT_GE(told.at.size(), 2u);
    uint32_t firstUntold = 100;
    for (uint32_t at : told.at) {
        EXPECT_LE(at - firstUntold, QuietGap::kLongestMs) << at;
        firstUntold = at + 1;  // the next read
    }
    EXPECT_LE(told.at.size(), 200u / QuietGap::kLongestMs + 2);
}

TEST(QuietGap, NothingTakenWaitsForever)
{
    QuietGap gap;
    EXPECT_EQ(gap.waitMs(1234), QuietGap::kNoWait);
    EXPECT_FALSE(gap.due(1234));
    gap.took(10);
    EXPECT_EQ(gap.waitMs(10), gap.gapMs());
    EXPECT_EQ(gap.waitMs(12), gap.gapMs() - 2);
    EXPECT_TRUE(gap.due(10 + gap.gapMs()));
    gap.noticed();
    EXPECT_EQ(gap.waitMs(100), QuietGap::kNoWait);
}

struct RateCase {
    uint32_t baud;
    uint32_t gapMs;
};

TEST(QuietGap, TheGapFollowsTheLineRate)
{
    const RateCase cases[] = {{0, 5},     {1200, 5},  {4800, 5},   {9600, 4},
                              {19200, 3}, {57600, 3}, {115200, 3}, {921600, 3}};
    for (const RateCase& c : cases)
        EXPECT_EQ(QuietGap::gapForRate(c.baud), c.gapMs) << c.baud;
}

}  // namespace
