#include "system_clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The calendar's SYSTEMTIME agrees with the system's own, day of the week included, on both
// sides of the epoch and on leap days.
TEST(SystemClock, SystemTimesAgreeWithTheSystemsCalendar)
{
    const CalendarTime cases[] = {
        {1601, 1, 1, 0, 0, 0, 0},   {1969, 12, 31, 23, 59, 59, 999},
        {1970, 1, 1, 0, 0, 0, 0},   {2000, 2, 29, 12, 30, 15, 250},
        {2026, 12, 24, 8, 0, 0, 0}, {2027, 1, 3, 23, 59, 59, 999},
        {2100, 3, 1, 6, 7, 8, 9},
    };
    for (const CalendarTime& c : cases) {
        const SYSTEMTIME ours = systemTimeFrom(c);
        FILETIME file{};
        ASSERT_TRUE(SystemTimeToFileTime(&ours, &file)) << c.year;
        SYSTEMTIME theirs{};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &theirs)) << c.year;
        EXPECT_EQ(ours.wDayOfWeek, theirs.wDayOfWeek) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(0, memcmp(&ours, &theirs, sizeof ours)) << c.year << "-" << c.month;
        EXPECT_TRUE(calendarFrom(ours) == c) << c.year;
    }
}

// The local offset is the time zone's at that moment, as the system converts it.
TEST(SystemClock, LocalTimeIsTheSystemsConversion)
{
    const CalendarTime cases[] = {
        {2026, 1, 15, 12, 0, 0, 0}, {2026, 7, 15, 12, 0, 0, 0}, {2026, 12, 31, 23, 30, 0, 0}};
    for (const CalendarTime& c : cases) {
        const SYSTEMTIME utc = systemTimeFrom(c);
        SYSTEMTIME local{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
        const CalendarTime ours = systemClock().toLocal(c);
        EXPECT_TRUE(ours == calendarFrom(local)) << c.month;
    }
}

TEST(SystemClock, BuildDateIsTheBuildsAndTicksGoOn)
{
    const CalendarTime build = systemClock().buildDate();
    EXPECT_TRUE(build == thisBuildDate());
    EXPECT_GE(build.year, 2026);
    EXPECT_EQ(build.hour + build.minute + build.second + build.milliseconds, 0);
    const uint64_t first = systemClock().ticksUs();
    EXPECT_GE(systemClock().ticksUs(), first);
    EXPECT_GT(systemClock().ticksMs(), 0u);
}

}  // namespace
