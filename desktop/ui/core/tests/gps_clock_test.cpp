#include "gps_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

static std::ostream& operator<<(std::ostream& os, const CalendarTime& t)
{
    return os << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
              << t.second << "." << t.milliseconds;
}

// The GPS time of day goes on yesterday, today or tomorrow (by the PC's UTC date),
// whichever lands nearest to the PC's clock; the PC's milliseconds stay.
TEST(GpsDateChoice, NearestDayAroundMidnight)
{
    struct Case {
        const char* name;
        CalendarTime pc;
        int gpsHour, gpsMinute, gpsSecond;
        CalendarTime expected;
    };
    const Case cases[] = {
        {"same day, seconds apart",
         {2026, 6, 15, 12, 0, 5, 250},
         12,
         0,
         3,
         {2026, 6, 15, 12, 0, 3, 250}},
        {"PC just past midnight, GPS before it",
         {2026, 6, 15, 0, 0, 2, 0},
         23,
         59,
         58,
         {2026, 6, 14, 23, 59, 58, 0}},
        {"PC just before midnight, GPS past it",
         {2026, 6, 15, 23, 59, 59, 900},
         0,
         0,
         1,
         {2026, 6, 16, 0, 0, 1, 900}},
        {"month end forward", {2026, 4, 30, 23, 58, 0, 0}, 0, 1, 0, {2026, 5, 1, 0, 1, 0, 0}},
        {"month start back", {2026, 3, 1, 0, 0, 30, 0}, 23, 59, 40, {2026, 2, 28, 23, 59, 40, 0}},
        {"leap February back", {2028, 3, 1, 0, 3, 0, 0}, 23, 57, 0, {2028, 2, 29, 23, 57, 0, 0}},
        {"year end forward", {2026, 12, 31, 23, 59, 30, 0}, 0, 0, 10, {2027, 1, 1, 0, 0, 10, 0}},
        {"year start back", {2027, 1, 1, 0, 0, 10, 0}, 23, 59, 30, {2026, 12, 31, 23, 59, 30, 0}},
        {"11 h 59 min apart stays",
         {2026, 6, 15, 0, 30, 0, 0},
         12,
         29,
         0,
         {2026, 6, 15, 12, 29, 0, 0}},
        {"exactly 12 h apart stays",
         {2026, 6, 15, 6, 0, 0, 0},
         18,
         0,
         0,
         {2026, 6, 15, 18, 0, 0, 0}},
        {"exactly 12 h apart the other way stays",
         {2026, 6, 15, 18, 0, 0, 0},
         6,
         0,
         0,
         {2026, 6, 15, 6, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combineGpsTimeWithPcDate(c.pc, c.gpsHour, c.gpsMinute, c.gpsSecond), c.expected)
            << c.name;
}

TEST(GpsDateChoice, ShiftDaysCrossesMonthsAndYears)
{
    EXPECT_EQ(shiftDays({2026, 1, 31, 1, 2, 3, 4}, 1), (CalendarTime{2026, 2, 1, 1, 2, 3, 4}));
    EXPECT_EQ(shiftDays({2100, 3, 1, 0, 0, 0, 0}, -1), (CalendarTime{2100, 2, 28, 0, 0, 0, 0}));
    EXPECT_EQ(shiftDays({2000, 3, 1, 0, 0, 0, 0}, -1), (CalendarTime{2000, 2, 29, 0, 0, 0, 0}));
    EXPECT_EQ(daysInMonth(2026, 2), 28);
    EXPECT_EQ(daysInMonth(2024, 2), 29);
}

// A GGA time is taken only from a field of at least six characters that names a real time.
TEST(GpsTimeField, UsableOnlyWhenComplete)
{
    EXPECT_FALSE(gpsTimeUsable(0, 0, 0, 0));
    EXPECT_FALSE(gpsTimeUsable(4, 12, 35, 0));
    EXPECT_FALSE(gpsTimeUsable(5, 12, 35, 1));
    EXPECT_TRUE(gpsTimeUsable(6, 12, 35, 19));
    EXPECT_TRUE(gpsTimeUsable(10, 12, 35, 19.25));
    EXPECT_FALSE(gpsTimeUsable(6, 24, 0, 0));
    EXPECT_FALSE(gpsTimeUsable(6, 12, 60, 0));
    EXPECT_TRUE(gpsTimeUsable(6, 23, 59, 60.5));
    EXPECT_EQ(clampedGpsSecond(60.5), 59);
    EXPECT_EQ(clampedGpsSecond(19.99), 19);
}

TEST(GpsTimeField, FieldLengths)
{
    const char* gga = "$GPGGA,123519.00,4807.038,N,,E,1*47\r\n";
    const size_t size = std::strlen(gga) + 1;
    EXPECT_EQ(nmeaFieldLength(gga, size, 0), 6u);
    EXPECT_EQ(nmeaFieldLength(gga, size, 1), 9u);
    EXPECT_EQ(nmeaFieldLength(gga, size, 4), 0u);
    EXPECT_EQ(nmeaFieldLength(gga, size, 6), 1u);
    EXPECT_EQ(nmeaFieldLength(gga, size, 7), 0u);  // past the '*'
    EXPECT_EQ(nmeaFieldLength("$GPGGA,,", 9, 1), 0u);
    EXPECT_EQ(nmeaFieldLength("$GPGGA,1235", 12, 1), 4u);
    // Never reads beyond the capacity, even without a terminator.
    const char unterminated[8] = {'$', 'G', 'P', 'G', 'G', 'A', ',', '1'};
    EXPECT_EQ(nmeaFieldLength(unterminated, sizeof unterminated, 1), 1u);
    EXPECT_EQ(nmeaFieldLength(unterminated, sizeof unterminated, 2), 0u);
}
