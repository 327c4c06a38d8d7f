// Output messages: layouts, scaling, fix flag, channel status and short payloads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sirf_stream_parser.h"
#include "test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Bytes = std::vector<uint8_t>;

struct NavFields {
    int32_t x = -2700000, y = -4300000, z = 3850000;
    int16_t vx = -8, vy = 3, vz = 0;
    uint8_t mode1 = 4, hdop = 7, mode2 = 0;
    uint16_t week = 1200;
    uint32_t timeOfWeek = 4500000;  // hundredths: 45000 s = 12:30:00
    uint8_t satellitesInFix = 5;
    Bytes prns = {3, 7, 12, 19, 24, 0, 0, 0, 0, 0, 0, 0};
};

Bytes navPayload(const NavFields& f)
{
    Bytes p(41, 0);
    p[0] = 2;
    putWire32(p, 1, static_cast<uint32_t>(f.x));
    putWire32(p, 5, static_cast<uint32_t>(f.y));
    putWire32(p, 9, static_cast<uint32_t>(f.z));
    putWire16(p, 13, static_cast<uint16_t>(f.vx));
    putWire16(p, 15, static_cast<uint16_t>(f.vy));
    putWire16(p, 17, static_cast<uint16_t>(f.vz));
    p[19] = f.mode1;
    p[20] = f.hdop;
    p[21] = f.mode2;
    putWire16(p, 22, f.week);
    putWire32(p, 24, f.timeOfWeek);
    p[28] = f.satellitesInFix;
    for (size_t i = 0; i < 12; ++i)
        p[29 + i] = f.prns.at(i);
    return p;
}

struct ChannelFields {
    uint8_t prn = 0, azimuth = 0, elevation = 0;
    uint16_t state = 0;
    Bytes cn0 = Bytes(10, 0);
};

Bytes trackerPayload(const std::vector<ChannelFields>& channels, uint8_t channelCount = 12)
{
    Bytes p(188, 0);
    p[0] = 4;
    putWire16(p, 1, 1200);
    putWire32(p, 3, 4500100);
    p[7] = channelCount;
    for (size_t c = 0; c < channels.size(); ++c) {
        const size_t at = 8 + 15 * c;
        p[at] = channels[c].prn;
        p[at + 1] = channels[c].azimuth;
        p[at + 2] = channels[c].elevation;
        putWire16(p, at + 3, channels[c].state);
        for (size_t i = 0; i < 10; ++i)
            p[at + 5 + i] = channels[c].cn0.at(i);
    }
    return p;
}

class SirfMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordAllSirfEvents(parser);
    }
    void dispatch(const Bytes& payload)
    {
        parser.dispatchMessage(payload.data(), payload.size());
    }
    SirfStreamParser parser;
};

// Message 2 as a whole record: signed positions and velocities, scaled hdop and time.
TEST_F(SirfMessageTest, NavigationDataRecord)
{
    dispatch(navPayload(NavFields{}));
    EXPECT_THAT(events(), ElementsAre("NAV -2700000 -4300000 3850000 v -1 0.375 0 m1 4 hdop 1.4 "
                                      "m2 0 wk 1200 tow 45000 n 5 [3,7,12,19,24,0,0,0,0,0,0,0] "
                                      "12:30:0"));
}

// The fix flag follows mode2 bit value 2 and reports each change once, before the record.
TEST_F(SirfMessageTest, FixChangesFromModeTwo)
{
    NavFields f;
    for (uint8_t mode2 : {0x00, 0x00, 0x02, 0x06, 0x04, 0x00}) {
        f.mode2 = mode2;
        dispatch(navPayload(f));
    }
    std::vector<std::string> fixEvents;
    for (const std::string& e : events()) {
        fixEvents.push_back(e.rfind("NAV", 0) == 0 ? "NAV" : e);
    }
    EXPECT_THAT(fixEvents,
                ElementsAre("NAV", "NAV", "fixed", "NAV", "NAV", "unfixed", "NAV", "NAV"));
}

struct DayTimeCase {
    uint32_t hundredths;
    int hours;
    int minutes;
    int wholeSeconds;
    int hundredthsOfSecond;
};

// GPS time of day from the time of week, in whole hundredths as sent: near the end of a
// second a float of the time of week would already read the next one.
TEST_F(SirfMessageTest, TimeOfDayFromTimeOfWeek)
{
    const DayTimeCase cases[] = {
        {8639999, 23, 59, 59, 99},  // one hundredth before the end of the day
        {8640000, 0, 0, 0, 0},      // exactly one day
        {60480000 - 100, 23, 59, 59, 0},
        {60480000 - 1, 23, 59, 59, 99},
        {55118699, 9, 6, 26, 99},  // 551186.99 s, 551187.0 in single precision
        {4500000 + 1234, 12, 30, 12, 34},
        {0, 0, 0, 0, 0},
    };
    for (const DayTimeCase& c : cases) {
        NavFields f;
        f.timeOfWeek = c.hundredths;
        dispatch(navPayload(f));
        const NavDataRecord& nav = parser.navData();
        EXPECT_EQ(nav.timeOfWeekHundredths, c.hundredths);
        EXPECT_EQ(nav.hours, c.hours) << c.hundredths;
        EXPECT_EQ(nav.minutes, c.minutes) << c.hundredths;
        EXPECT_EQ(static_cast<int>(nav.seconds), c.wholeSeconds) << c.hundredths;
        EXPECT_EQ(std::lround(nav.seconds * 100.0) % 100, c.hundredthsOfSecond) << c.hundredths;
    }
}

// Without a navigation handler message 2 is not decoded: no record, no fix change.
TEST_F(SirfMessageTest, EmptySlotMeansNoDecode)
{
    parser.onNavData = nullptr;
    NavFields f;
    f.mode2 = 2;
    dispatch(navPayload(f));
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_FALSE(parser.fixFlag());
    EXPECT_EQ(parser.navData().x, 0);
}

// Tracker channels: scaled angles, mean of the non-zero samples, and the status rules.
TEST_F(SirfMessageTest, TrackerChannelsAndStatus)
{
    ChannelFields averaged{7, 200, 90, 0xBF01, {40, 42, 0, 0, 0, 0, 0, 0, 0, 0}};
    ChannelFields strong{9, 1, 1, 0, {16, 16, 17, 16, 16, 16, 16, 16, 16, 16}};
    ChannelFields weak{11, 0, 0, 0, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15}};
    ChannelFields silent{12, 0, 0, 0, Bytes(10, 0)};
    const Bytes payload = trackerPayload({averaged, strong, weak, silent}, 8);

    // Before any message 2 the channel list is all zero, so idle channels count as used.
    dispatch(payload);
    EXPECT_THAT(events(),
                ElementsAre("TRK wk 1200 tow 45001 ch 8 "
                            "(7 az 300 el 45 st 48897 cn0 40 42 0 0 0 0 0 0 0 0 avg 41 s1) "
                            "(9 az 1.5 el 0.5 st 0 cn0 16 16 17 16 16 16 16 16 16 16 avg 16 s1) "
                            "(11 az 0 el 0 st 0 cn0 15 15 15 15 15 15 15 15 15 15 avg 15 s0) "
                            "(12 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s0) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2) "
                            "(0 az 0 el 0 st 0 cn0 0 0 0 0 0 0 0 0 0 0 avg 0 s2)"));

    // With twelve used satellites nothing idle matches; the silent prn 12 is in the solution.
    NavFields f;
    f.prns = {12, 11, 1, 2, 3, 4, 5, 6, 8, 10, 13, 14};
    dispatch(navPayload(f));
    events().clear();
    parser.onTracker = [](SirfStreamParser&, TrackerRecord r) {
        std::string statuses;
        for (const TrackerChannel& c : r.channels)
            statuses += std::to_string(c.status);
        events().push_back(statuses);
    };
    dispatch(payload);
    EXPECT_THAT(events(), ElementsAre("112200000000"));
}

TEST_F(SirfMessageTest, TextAndClockStatus)
{
    Bytes longText(301, 'a');
    longText[0] = 255;
    longText[200] = 'b';  // text byte 200: beyond what is kept
    Bytes clock(20, 0);
    clock[0] = 7;
    putWire16(clock, 1, 1201);
    putWire32(clock, 3, 12345);
    clock[7] = 9;
    putWire32(clock, 8, 96000);
    putWire32(clock, 12, 0x80000001u);
    putWire32(clock, 16, 123450);

    const std::vector<std::pair<Bytes, std::string>> cases = {
        {longText, "text " + std::string(199, 'a')},
        {{255, 'h', 'i'}, "text hi"},
        {{255}, "text "},
        {clock, "CLK wk 1201 tow 123.45 sats 9 drift 96000 bias 2147483649 est 123450"},
    };
    for (const auto& c : cases) {
        events().clear();
        dispatch(c.first);
        EXPECT_THAT(events(), ElementsAre(c.second)) << c.second;
    }
}

// A payload shorter than its message's layout is ignored, and an empty one has no id.
TEST_F(SirfMessageTest, ShortPayloadsAreIgnored)
{
    auto cut = [](Bytes bytes, size_t length) {
        bytes.resize(length);
        return bytes;
    };
    const std::vector<Bytes> runts = {
        cut(navPayload(NavFields{}), 40),
        cut(trackerPayload({}), 187),
        {4, 0, 1},
        {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {11},
        {12},
        {18},
        {3, 1, 2},
    };
    for (const Bytes& runt : runts) {
        // Copy to an exact-size buffer so a read beyond it would be caught by the sanitizers.
        std::vector<uint8_t> exact(runt);
        parser.dispatchMessage(exact.data(), exact.size());
    }
    parser.dispatchMessage(nullptr, 0);
    EXPECT_THAT(events(), IsEmpty());
}

// Through the framing: a message of an unknown id produces only the good-frame notice, and
// the notice comes before the decoded record.
TEST_F(SirfMessageTest, FramedMessagesAreAnnouncedFirst)
{
    Bytes stream = sirfFrame({3, 0});
    appendBytes(stream, sirfFrame({255, 'h', 'i'}));
    parser.append(stream.data(), stream.size());
    EXPECT_TRUE(parser.process());
    EXPECT_THAT(events(), ElementsAre("good frame", "good frame", "text hi"));
}

}  // namespace
