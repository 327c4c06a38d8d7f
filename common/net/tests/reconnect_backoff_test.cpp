#include "reconnect_backoff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

enum class Step { Connect, Data, Drop };

struct Event {
    Step step;
    uint32_t ticks = 0;       // Data: when
    uint32_t count = 0;       // Data: how many bytes
    uint32_t expectWait = 0;  // Drop: the wait it must give
};

Event connect()
{
    return {Step::Connect};
}
Event data(uint32_t ticks, uint32_t count)
{
    return {Step::Data, ticks, count};
}
Event drop(uint32_t expectWait)
{
    return {Step::Drop, 0, 0, expectWait};
}

struct Case {
    const char* name;
    std::vector<Event> events;
};

// First wait 1 s, cap 30 s; steady after 5 s of data or 64 KiB.
TEST(ReconnectBackoff, GrowsUntilDataHasFlowedForAWhile)
{
    const uint32_t kFar = 0xFFFFF000u;  // ticks just before their wrap
    const Case cases[] = {
        {"failed attempts double up to the cap",
         {drop(1000), drop(2000), drop(4000), drop(8000), drop(16000), drop(30000), drop(30000)}},
        {"accepted and closed at once: no reset",
         {connect(), drop(1000), connect(), drop(2000), connect(), drop(4000), connect(),
          drop(8000), connect(), drop(16000), connect(), drop(30000), connect(), drop(30000)}},
        {"a banner and closed: no reset",
         {drop(1000), drop(2000), connect(), data(100, 80), drop(4000), connect(), data(200, 80),
          data(1200, 80), drop(8000)}},
        {"data just short of the steady time: no reset",
         {drop(1000), drop(2000), connect(), data(10, 100), data(5009, 100), drop(4000)}},
        {"five seconds of data: reset",
         {drop(1000), drop(2000), drop(4000), connect(), data(10, 100), data(5010, 100), drop(1000),
          drop(2000)}},
        {"enough bytes at once: reset",
         {drop(1000), drop(2000), connect(), data(7, 65536), drop(1000)}},
        {"bytes add up over the connection",
         {drop(1000), drop(2000), connect(), data(7, 40000), data(8, 25536), drop(1000)}},
        {"bytes of an earlier connection do not count",
         {drop(1000), connect(), data(7, 40000), drop(2000), connect(), data(8, 25536),
          drop(4000)}},
        {"steady time across a wrap of the ticks",
         {drop(1000), drop(2000), connect(), data(kFar, 10), data(kFar + 6000, 10), drop(1000)}},
        {"data after the drop does not count",
         {drop(1000), connect(), drop(2000), data(10, 100000), drop(4000)}},
        {"after a reset it grows again",
         {connect(), data(0, 1), data(9000, 1), drop(1000), connect(), drop(2000), connect(),
          drop(4000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReconnectBackoff backoff;
        reconnectBackoffInit(&backoff, 1000, 30000, 5000, 65536);
        int dropNumber = 0;
        for (const Event& e : c.events) {
            switch (e.step) {
            case Step::Connect:
                reconnectBackoffConnected(&backoff);
                break;
            case Step::Data:
                reconnectBackoffData(&backoff, e.ticks, e.count);
                break;
            case Step::Drop:
                ++dropNumber;
                EXPECT_EQ(reconnectBackoffDisconnected(&backoff), e.expectWait)
                    << "drop " << dropNumber;
                break;
            }
        }
    }
}

struct SettingsCase {
    uint32_t first, longest;
    std::vector<uint32_t> waits;
};

// Odd settings still give waits within bounds, and doubling never overflows.
TEST(ReconnectBackoff, SettingsAreKeptWithinBounds)
{
    const SettingsCase cases[] = {
        {0, 4, {1, 2, 4, 4}},
        {500, 100, {500, 500, 500}},
        {3, 10, {3, 6, 10, 10}},
        {0x90000000u, 0xFFFFFFFFu, {0x90000000u, 0xFFFFFFFFu, 0xFFFFFFFFu}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << ", longest " << c.longest);
        ReconnectBackoff backoff;
        reconnectBackoffInit(&backoff, c.first, c.longest, 5000, 0);
        for (uint32_t wait : c.waits)
            EXPECT_EQ(reconnectBackoffDisconnected(&backoff), wait);
    }
}

// Without a byte count only the time makes a connection steady, however much arrives.
TEST(ReconnectBackoff, NoByteCountMeansTimeAlone)
{
    ReconnectBackoff backoff;
    reconnectBackoffInit(&backoff, 100, 1000, 2000, 0);
    EXPECT_EQ(reconnectBackoffDisconnected(&backoff), 100u);
    reconnectBackoffConnected(&backoff);
    reconnectBackoffData(&backoff, 50, 0xFFFFFFFFu);
    reconnectBackoffData(&backoff, 60, 0xFFFFFFFFu);
    EXPECT_EQ(reconnectBackoffDisconnected(&backoff), 200u);
}

}  // namespace
