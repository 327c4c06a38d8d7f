#include "gps_time.h"

#include <gtest/gtest.h>

namespace {

int64_t days(int year, int month, int day)
{
    return unixDaysFromCivil(CivilDate{year, month, day});
}

// Dates that the calendar arithmetic must get right: epochs, leap days, century rules.
TEST(GpsTime, CivilDaysRoundTrip)
{
    EXPECT_EQ(days(1970, 1, 1), 0);
    EXPECT_EQ(days(1980, 1, 6), kGpsEpochUnixDays);
    EXPECT_EQ(days(2000, 3, 1) - days(2000, 2, 28), 2);  // 2000 is a leap year
    EXPECT_EQ(days(1900, 3, 1) - days(1900, 2, 28), 1);  // 1900 is not
    EXPECT_EQ(days(2024, 3, 1) - days(2024, 2, 28), 2);
    EXPECT_EQ(days(1969, 12, 31), -1);
    for (int64_t d = -800000; d <= 800000; d += 997) {
        const CivilDate date = civilFromUnixDays(d);
        ASSERT_EQ(unixDaysFromCivil(date), d);
        ASSERT_GE(date.month, 1);
        ASSERT_LE(date.month, 12);
        ASSERT_GE(date.day, 1);
        ASSERT_LE(date.day, 31);
    }
}

// The rollover weeks start on known Sundays: 1999-08-22 (1024) and 2019-04-07 (2048).
TEST(GpsTime, WeeksAndRollovers)
{
    EXPECT_EQ(gpsWeekOfUnixDays(kGpsEpochUnixDays), 0);
    EXPECT_EQ(gpsWeekOfUnixDays(kGpsEpochUnixDays - 1), -1);
    EXPECT_EQ(gpsWeekOfUnixDays(days(1999, 8, 22)), 1024);
    EXPECT_EQ(gpsWeekOfUnixDays(days(1999, 8, 21)), 1023);
    EXPECT_EQ(gpsWeekOfUnixDays(days(2019, 4, 7)), 2048);

    const int64_t week2026 = gpsWeekOfUnixDays(days(2026, 12, 24));
    struct Case {
        int64_t received;
        int64_t reference;
        int64_t expected;
    } const cases[] = {
        {week2026 % 1024, week2026, week2026},  // a 10-bit week today
        {week2026 - 1024, week2026, week2026},  // the week as of 1999-2019
        {week2026, week2026, week2026},         // already full
        {1023, 2048, 2047},                     // the week before the rollover
        {0, 2047, 2048},                        // just after it, PC a week behind
        {1, 2560, 2049},                        // PC 10 years ahead: still nearest
        {5, 100, 5},                            // the first era
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveGpsWeek(c.received, c.reference), c.expected)
            << c.received << " near " << c.reference;
}

// GPS time to UTC, leap seconds taken off, across the day boundary.
TEST(GpsTime, UtcFromGpsTime)
{
    struct Case {
        int64_t week;
        double timeOfWeek;
        int leap;
        CivilDate date;
        int hour, minute;
        double second;
    } const cases[] = {
        {2048, 18.0, 18, {2019, 4, 7}, 0, 0, 0.0},
        {2048, 10.5, 18, {2019, 4, 6}, 23, 59, 52.5},
        {2048, 0.0, 0, {2019, 4, 7}, 0, 0, 0.0},
        {0, 86400.0 * 3 + 3600.0 * 13 + 61.25, 0, {1980, 1, 9}, 13, 1, 1.25},
        {2190, 604799.0, 18, {2022, 1, 1}, 23, 59, 41.0},
    };
    for (const Case& c : cases) {
        const CivilDateTime utc = utcFromGpsTime(c.week, c.timeOfWeek, c.leap);
        EXPECT_EQ(utc.date.year, c.date.year);
        EXPECT_EQ(utc.date.month, c.date.month);
        EXPECT_EQ(utc.date.day, c.date.day);
        EXPECT_EQ(utc.hour, c.hour);
        EXPECT_EQ(utc.minute, c.minute);
        EXPECT_DOUBLE_EQ(utc.second, c.second);
    }
}

// A receiver date 1024 or 2048 weeks behind the PC is a rollover image, not a real date.
TEST(GpsTime, RolloverDatesAreRecognised)
{
    const CivilDate pc{2026, 12, 24};
    const CivilDate oneBack = civilFromUnixDays(days(2026, 12, 24) - 7168);
    const CivilDate twoBack = civilFromUnixDays(days(2026, 12, 24) - 2 * 7168);
    EXPECT_EQ(oneBack.year, 2007);
    EXPECT_EQ(weekRolloversBefore(oneBack, pc, 2), 1);
    EXPECT_EQ(weekRolloversBefore(twoBack, pc, 2), 2);
    EXPECT_EQ(weekRolloversBefore(civilFromUnixDays(days(2026, 12, 24) - 7169), pc, 2), 1);
    EXPECT_EQ(weekRolloversBefore(civilFromUnixDays(days(2026, 12, 24) - 7175), pc, 2), 0);
    EXPECT_EQ(weekRolloversBefore(pc, pc, 2), 0);
    EXPECT_EQ(weekRolloversBefore(CivilDate{2026, 12, 23}, pc, 2), 0);
    EXPECT_EQ(weekRolloversBefore(CivilDate{2027, 1, 1}, pc, 2), 0);
}

}  // namespace
