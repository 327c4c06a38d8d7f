// GPS time to UTC in the handheld: leap seconds by source, 10-bit weeks, day boundaries.
#include <gtest/gtest.h>

#include <string>

#include "receiver_clock.h"
#include "sirf_stream_parser.h"
#include "test_support.h"

namespace {

std::string text(const CivilDateTime& t)
{
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%06.3f", t.date.year, t.date.month,
                  t.date.day, t.hour, t.minute, t.second);
    return out;
}

CivilDateTime at(int year, int month, int day, int hour, int minute, double second)
{
    return CivilDateTime{CivilDate{year, month, day}, hour, minute, second};
}

// 2026-12-24 is day 4 of GPS week 2450 (402 in ten bits).
constexpr int64_t kWeek = 2450;
constexpr int64_t kTenBitWeek = kWeek % 1024;
constexpr double kTenPastMidnight = 4 * 86400.0 + 10.0;
constexpr int64_t kTenPastMidnightMs = (4 * 86400 + 10) * 1000;

TEST(ReceiverClockTest, TenBitWeekIn2026)
{
    struct Case {
        int64_t sent;
        CivilDate reference;
        int64_t full;
    };
    const Case cases[] = {
        {kTenBitWeek, {2026, 12, 24}, kWeek}, {kWeek, {2026, 12, 24}, kWeek},  // a full week stays
        {kTenBitWeek, {2019, 5, 1}, kWeek},                                    // nearer than 1426
        {kTenBitWeek, {2012, 1, 1}, 1426},                                     // a date in 2007
        {1023, {2026, 12, 24}, 2047},  // the week before the 2019 rollover
    };
    for (const Case& c : cases) {
        ReceiverClock clock;
        clock.setReferenceDate(c.reference);
        EXPECT_EQ(clock.resolveWeek(c.sent), c.full) << c.sent << " " << c.reference.year;
    }
    ReceiverClock clock;
    clock.setReferenceDate({2026, 12, 24});
    clock.noteGpsTimeMs(kTenBitWeek, (4 * 86400 + 12 * 3600) * 1000, 0);
    EXPECT_EQ(text(clock.utc().time), "2026-12-24 11:59:42.000");
    EXPECT_EQ(clock.utc().fullWeek, kWeek);
}

struct LeapCase {
    const char* name;
    bool receiverReports;     // SiRF message 41 style: GPS time and UTC together
    double nmeaSecond;        // NMEA UTC second (of 23:59 on the 23rd); < 0: no NMEA
    int64_t nmeaHostMs;       // arrival of the NMEA time; the GPS time came at 1000 ms
    const char* expectedUtc;  // of GPS 2026-12-24 00:00:10
    int expectedLeap;
    LeapSecondSource expectedSource;
};

TEST(ReceiverClockTest, GpsTimeToUtcAcrossMidnightBySource)
{
    const LeapCase cases[] = {
        {"built in", false, -1, 0, "2026-12-23 23:59:52.000", 18, LeapSecondSource::BuiltIn},
        {"receiver says 17", true, -1, 0, "2026-12-23 23:59:53.000", 17,
         LeapSecondSource::Receiver},
        // The NMEA time two seconds later says GPS is 17 s ahead.
        {"NMEA difference", false, 55.0, 3000, "2026-12-23 23:59:53.000", 17,
         LeapSecondSource::NmeaDifference},
        {"NMEA with latency", false, 55.2, 3000, "2026-12-23 23:59:53.000", 17,
         LeapSecondSource::NmeaDifference},
        // Too far apart, or not a whole number of seconds: not taken.
        {"NMEA a minute later", false, 55.0, 62000, "2026-12-23 23:59:52.000", 18,
         LeapSecondSource::BuiltIn},
        {"NMEA half a second off", false, 55.5, 3000, "2026-12-23 23:59:52.000", 18,
         LeapSecondSource::BuiltIn},
        // What the receiver says outright wins over the difference.
        {"receiver and NMEA", true, 54.0, 3000, "2026-12-23 23:59:53.000", 17,
         LeapSecondSource::Receiver},
    };
    for (const LeapCase& c : cases) {
        ReceiverClock clock;
        clock.setReferenceDate({2026, 12, 24});
        if (c.receiverReports) {
            clock.noteReceiverUtc(kTenBitWeek, kTenPastMidnight, at(2026, 12, 23, 23, 59, 53.0));
        }
        clock.noteGpsTimeMs(kTenBitWeek, kTenPastMidnightMs, 1000);
        if (c.nmeaSecond >= 0) {
            clock.noteNmeaUtc(at(2026, 12, 23, 23, 59, c.nmeaSecond), c.nmeaHostMs);
            EXPECT_FALSE(clock.utc().fromGps) << c.name;
            clock.noteGpsTimeMs(kTenBitWeek, kTenPastMidnightMs, 1000);
        }
        const ReceiverUtc utc = clock.utc();
        EXPECT_TRUE(utc.valid) << c.name;
        EXPECT_TRUE(utc.fromGps) << c.name;
        EXPECT_EQ(text(utc.time), c.expectedUtc) << c.name;
        EXPECT_EQ(utc.leapSeconds, c.expectedLeap) << c.name;
        EXPECT_EQ(utc.leapSource, c.expectedSource) << c.name;
    }
}

TEST(ReceiverClockTest, NmeaUtcShownAsSentAndResetForgets)
{
    ReceiverClock clock;
    EXPECT_FALSE(clock.utc().valid);
    clock.noteNmeaUtc(at(2026, 12, 31, 23, 59, 59.5), 0);
    EXPECT_EQ(text(clock.utc().time), "2026-12-31 23:59:59.500");
    clock.noteReceiverUtc(kWeek, kTenPastMidnight, at(2026, 12, 23, 23, 59, 53.0));
    EXPECT_EQ(clock.leapSecondSource(), LeapSecondSource::Receiver);
    clock.reset();
    EXPECT_FALSE(clock.utc().valid);
    EXPECT_EQ(clock.leapSeconds(), kBuiltInGpsUtcLeapSeconds);
    EXPECT_STREQ(leapSecondSourceName(clock.leapSecondSource()), "built in");
}

TEST(ReceiverClockTest, NmeaDatesOnlyWhenUsable)
{
    struct Case {
        const char* name;
        char status;
        uint8_t year, month, day, hours;
        bool usable;
        const char* text;
    };
    const Case cases[] = {
        {"valid", 'A', 26, 12, 31, 23, true, "2026-12-31 23:59:59.500"},
        {"leap day", 'A', 28, 2, 29, 0, true, "2028-02-29 00:59:59.500"},
        {"warning status", 'V', 26, 12, 31, 23, false, ""},
        {"no date yet", 'A', 0, 0, 0, 23, false, ""},
        {"month 13", 'A', 26, 13, 1, 23, false, ""},
        {"hour 24", 'A', 26, 12, 31, 24, false, ""},
    };
    for (const Case& c : cases) {
        RmcRecord rmc;
        rmc.status = c.status;
        rmc.year = c.year;
        rmc.month = c.month;
        rmc.day = c.day;
        rmc.time = NmeaTimeOfDay{c.hours, 59, 59.5};
        CivilDateTime out = at(1999, 1, 1, 0, 0, 0.0);
        EXPECT_EQ(nmeaUtcFromRmc(rmc, out), c.usable) << c.name;
        EXPECT_EQ(text(out), c.usable ? std::string(c.text) : "1999-01-01 00:00:00.000") << c.name;
    }
    ZdaRecord zda;
    zda.time = NmeaTimeOfDay{12, 0, 1.25};
    zda.day = 24;
    zda.month = 12;
    zda.year = 2026;
    CivilDateTime out{};
    ASSERT_TRUE(nmeaUtcFromZda(zda, out));
    EXPECT_EQ(text(out), "2026-12-24 12:00:01.250");
    zda.year = 0;
    EXPECT_FALSE(nmeaUtcFromZda(zda, out));
}

// Message 41 carries the receiver's UTC beside its GPS time: the leap seconds it knows.
TEST(ReceiverClockTest, MessageFortyOneGivesTheReceiversLeapSeconds)
{
    std::vector<uint8_t> payload(91, 0);
    payload[0] = 41;
    putWire16(payload, 5, static_cast<uint16_t>(kWeek));
    putWire32(payload, 7, static_cast<uint32_t>(kTenPastMidnight * 1000));
    putWire16(payload, 11, 2026);
    payload[13] = 12;
    payload[14] = 23;
    payload[15] = 23;
    payload[16] = 59;
    putWire16(payload, 17, 52000);  // 18 s behind GPS
    putWire32(payload, 23, static_cast<uint32_t>(480638000));
    putWire32(payload, 27, static_cast<uint32_t>(-115166700));
    putWire32(payload, 35, 54540);
    putWire16(payload, 40, 1234);
    payload[88] = 9;
    payload[89] = 5;
    static GeodeticNavRecord received;
    static int calls = 0;
    SirfStreamParser parser;
    parser.onGeodeticNav = [](SirfStreamParser&, GeodeticNavRecord r) {
        received = r;
        ++calls;
    };
    const std::vector<uint8_t> frame = sirfFrame(payload);
    std::vector<uint8_t> stream = frame;
    stream.insert(stream.end(), frame.begin(), frame.end() - 1);  // a frame cut short
    parser.append(stream.data(), stream.size());
    parser.process();
    parser.dispatchMessage(payload.data(), 90);  // shorter than the layout: ignored
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(received.extendedWeek, kWeek);
    EXPECT_DOUBLE_EQ(received.timeOfWeek, kTenPastMidnight);
    EXPECT_DOUBLE_EQ(received.latitude, 48.0638);
    EXPECT_DOUBLE_EQ(received.longitude, -11.51667);
    EXPECT_DOUBLE_EQ(received.altitudeMsl, 545.4);
    EXPECT_DOUBLE_EQ(received.speedOverGround, 12.34);
    EXPECT_EQ(received.satellitesInFix, 9);
    EXPECT_DOUBLE_EQ(received.hdop, 1.0);

    ReceiverClock clock;
    clock.setReferenceDate({2026, 12, 24});
    clock.noteReceiverUtc(received.extendedWeek, received.timeOfWeek,
                          at(received.utcYear, received.utcMonth, received.utcDay, received.utcHour,
                             received.utcMinute, received.utcSecond));
    EXPECT_EQ(clock.leapSeconds(), 18);
    EXPECT_EQ(clock.leapSecondSource(), LeapSecondSource::Receiver);
}

}  // namespace
