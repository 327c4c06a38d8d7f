#include <gtest/gtest.h>

#include "clock_gate.h"

namespace {

CalendarTime at(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0)
{
    return CalendarTime{y, mo, d, h, mi, s, ms};
}

const CalendarTime kBuild = at(2026, 12, 1, 0);

ClockFacts good(const CalendarTime& gps)
{
    return ClockFacts{true, 8, true, gps};
}

}  // namespace

TEST(ClockGate, OpensOnlyForATrustworthyTime)
{
    struct Case {
        const char* what;
        ClockFacts facts;
        CalendarTime pc;
        ClockGate gate;
    };
    const CalendarTime pc = at(2026, 12, 24, 8, 0, 0);
    const Case cases[] = {
        {"fix, 8 satellites, today's date", good(at(2026, 12, 24, 8, 0, 1)), pc, ClockGate::Open},
        {"exactly 4 satellites", ClockFacts{true, 4, true, at(2026, 12, 24)}, pc, ClockGate::Open},
        {"no fix", ClockFacts{false, 8, true, at(2026, 12, 24)}, pc, ClockGate::NoFix},
        {"a good fix gone stale", ClockFacts{true, 8, true, at(2026, 12, 24), true}, pc,
         ClockGate::ReceiverSilent},
        {"3 satellites", ClockFacts{true, 3, true, at(2026, 12, 24)}, pc,
         ClockGate::TooFewSatellites},
        {"no RMC or ZDA date yet", ClockFacts{true, 8, false, at(2026, 12, 24)}, pc,
         ClockGate::NoDate},
        // 1024 weeks = 7168 days before 2026-12-24 is 2007-05-10; 2048 weeks, 1987-09-24.
        {"1024 weeks back", good(at(2007, 5, 10, 8)), pc, ClockGate::WeekRollover},
        {"1024 weeks back, the PC a day ahead", good(at(2007, 5, 9, 8)), pc,
         ClockGate::WeekRollover},
        {"2048 weeks back", good(at(1987, 9, 24, 8)), pc, ClockGate::WeekRollover},
        {"1024 weeks back from a PC in 2019", good(at(1999, 8, 22)), at(2019, 4, 7),
         ClockGate::WeekRollover},
        {"older than the build, not a rollover", good(at(2026, 6, 1)), pc, ClockGate::BeforeBuild},
        {"the build day itself", good(at(2026, 12, 1, 0)), pc, ClockGate::Open},
        // The PC's clock is what is wrong here: the receiver's date is taken.
        {"PC years behind (flat CMOS battery)", good(at(2026, 12, 24)), at(2003, 1, 1),
         ClockGate::Open},
        {"leap day", good(at(2028, 2, 29, 23, 59, 59)), at(2028, 2, 29, 23, 59, 58),
         ClockGate::Open},
        {"year end, GPS already in the new year", good(at(2027, 1, 1, 0, 0, 1)),
         at(2026, 12, 31, 23, 59, 59), ClockGate::Open},
        // Only a live receiver sets the clock: a replay never, a network receiver when allowed.
        {"a recording, every fact good",
         ClockFacts{true, 8, true, at(2026, 12, 24, 8), false, ClockSource::Recording, true}, pc,
         ClockGate::Recording},
        {"a recording with no fix",
         ClockFacts{false, 0, false, at(2026, 12, 24), false, ClockSource::Recording}, pc,
         ClockGate::Recording},
        {"a network receiver",
         ClockFacts{true, 8, true, at(2026, 12, 24, 8), false, ClockSource::Network}, pc,
         ClockGate::NetworkSource},
        {"a network receiver, allowed",
         ClockFacts{true, 8, true, at(2026, 12, 24, 8), false, ClockSource::Network, true}, pc,
         ClockGate::Open},
        {"a network receiver, allowed, silent",
         ClockFacts{true, 8, true, at(2026, 12, 24, 8), true, ClockSource::Network, true}, pc,
         ClockGate::ReceiverSilent},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockGate(c.facts, c.pc, kBuild), c.gate) << c.what;
        EXPECT_EQ(clockGateReason(c.gate)[0] == L'\0', c.gate == ClockGate::Open) << c.what;
    }
}

// The build date is an input: a program built after the receiver's date refuses it, one
// built before takes it, whatever day the test runs or was built on.
TEST(ClockGate, TheBuildDateAgainstTheReceiversDate)
{
    struct Case {
        const char* what;
        CalendarTime build;
        ClockGate gate;
    };
    const CalendarTime gps = at(2026, 12, 24, 8, 0, 1);
    const Case cases[] = {
        {"built two years before", at(2024, 12, 24, 0), ClockGate::Open},
        {"built that morning", at(2026, 12, 24, 0), ClockGate::Open},
        {"built the next day", at(2026, 12, 25, 0), ClockGate::BeforeBuild},
        {"built ten days later, across the year end", at(2027, 1, 3, 0), ClockGate::BeforeBuild},
        {"built half a year later", at(2027, 6, 1, 0), ClockGate::BeforeBuild},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clockGate(good(gps), at(2026, 12, 24, 8, 0, 0), c.build), c.gate) << c.what;
}

TEST(ClockGate, CalendarArithmeticAcrossLeapDaysAndYearEnds)
{
    struct Case {
        CalendarTime time;
        int64_t ms;
    };
    const Case cases[] = {
        {at(1970, 1, 1, 0), 0},
        {at(2000, 2, 29, 0), 951782400000LL},
        {at(2026, 12, 31, 23, 59, 59, 999), 1798761599999LL},
        {at(2027, 1, 1, 0), 1798761600000LL},
        {at(2028, 2, 29, 12, 0, 0), 1835438400000LL},
        {at(1969, 12, 31, 23, 59, 59), -1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(msSinceEpoch(c.time), c.ms) << c.time.year << "-" << c.time.month;
        EXPECT_TRUE(calendarFromMs(c.ms) == c.time) << c.ms;
    }
    EXPECT_TRUE(calendarFromMs(msSinceEpoch(at(2028, 2, 28, 23, 59, 59)) + 1000) ==
                at(2028, 2, 29, 0, 0, 0));
    EXPECT_TRUE(calendarFromMs(msSinceEpoch(at(2100, 2, 28, 23, 59, 59)) + 1000) ==
                at(2100, 3, 1, 0, 0, 0))
        << "2100 is no leap year";
}

TEST(ClockGate, BuildDateAndRmcYears)
{
    CalendarTime date{};
    ASSERT_TRUE(buildDateFromYmd(20261224, date));
    EXPECT_TRUE(date == at(2026, 12, 24, 0));
    ASSERT_TRUE(buildDateFromYmd(20280229, date));
    EXPECT_TRUE(date == at(2028, 2, 29, 0)) << "a leap day";
    for (long bad : {0L, 261224L, 20261324L, 20270229L, 20261200L, 20261232L, -20261224L})
        EXPECT_FALSE(buildDateFromYmd(bad, date)) << bad;
    EXPECT_TRUE(date == at(2028, 2, 29, 0)) << "a bad number leaves the date alone";
    EXPECT_EQ(fullYearFromRmc(26), 2026);
    EXPECT_EQ(fullYearFromRmc(7), 2007);
    EXPECT_EQ(fullYearFromRmc(99), 1999);
}

TEST(ClockOffset, MeanAndSpreadOfTheNewestEpochs)
{
    ClockOffsetEstimator estimator;
    EXPECT_EQ(estimator.size(), 0);
    EXPECT_EQ(estimator.offsetMs(), 0);
    const int64_t epoch = msSinceEpoch(at(2026, 12, 24, 8, 0, 0));
    // The PC runs 1.5 s fast; arrivals come 100 ms (the output latency) after the second,
    // with a jitter of -4 .. +6 ms.
    const int jitter[] = {0, 6, -4, 2, 1, -3, 5, 0};
    for (int i = 0; i < 8; ++i)
        estimator.add(epoch + i * 1000 + 1500 + 100 + jitter[i], epoch + i * 1000, 100);
    EXPECT_EQ(estimator.size(), 8);
    EXPECT_EQ(estimator.offsetMs(), 1501);  // 1500 + mean jitter 0.875, rounded
    EXPECT_EQ(estimator.spreadMs(), 5);

    // Only the newest 8 count: an old outlier drops out.
    ClockOffsetEstimator rolling;
    rolling.add(epoch + 900000, epoch, 0);
    for (int i = 1; i <= 8; ++i)
        rolling.add(epoch + i * 1000 - 250, epoch + i * 1000, 0);
    EXPECT_EQ(rolling.offsetMs(), -250);
    EXPECT_EQ(rolling.spreadMs(), 0);
    rolling.clear();
    EXPECT_EQ(rolling.size(), 0);
}

// Everything is UTC, so a daylight-saving change of the PC's zone changes nothing: on the
// change days of Central Europe (2026-03-29 01:00 UTC, 2026-10-25 01:00 UTC) and of the US
// Eastern zone (2026-03-08 07:00 UTC, 2026-11-01 06:00 UTC) the offset and the step stay
// what the two clocks say, with no hour added or lost.
TEST(ClockOffset, DaylightSavingChangeDaysChangeNothing)
{
    const CalendarTime changes[] = {at(2026, 3, 29, 1), at(2026, 10, 25, 1), at(2026, 3, 8, 7),
                                    at(2026, 11, 1, 6)};
    for (const CalendarTime& change : changes) {
        for (int64_t around : {-1500, -1, 0, 1, 1500}) {
            const int64_t gps = msSinceEpoch(change) + around;
            ClockOffsetEstimator estimator;
            estimator.add(gps + 100 - 2300, gps, 100);  // the PC is 2.3 s slow
            EXPECT_EQ(estimator.offsetMs(), -2300) << change.month << "/" << change.day;
            EXPECT_FALSE(stepNeedsConfirmation(-estimator.offsetMs()));
            const CalendarTime corrected = calendarFromMs(gps + 100);
            EXPECT_EQ(msSinceEpoch(corrected), gps + 100);
        }
    }
}

TEST(ClockOffset, BigStepsAndBackwardStepsAreConfirmed)
{
    struct Case {
        int64_t stepMs;
        bool confirm;
    };
    const Case cases[] = {{0, false},          {1500, false},         {3600000, false},
                          {3600001, true},     {-5000, false},        {-5001, true},
                          {-86400000LL, true}, {220752000000LL, true}};
    for (const Case& c : cases)
        EXPECT_EQ(stepNeedsConfirmation(c.stepMs), c.confirm) << c.stepMs;
}
