#include "calendar_time.h"

#include <gtest/gtest.h>

#include "manual_clock.h"

namespace {

CalendarTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return CalendarTime{year, month, day, hour, minute, second, ms};
}

TEST(CalendarTime, BuildDatesAreRealDaysOnly)
{
    CalendarTime date{};
    const struct {
        long ymd;
        bool real;
    } cases[] = {
        {20261224, true},  {20280229, true},  {20000229, true},   {19700101, true},
        {20270229, false}, {21000229, false}, {20261301, false},  {20260431, false},
        {20261200, false}, {19691231, false}, {-20261224, false}, {0, false},
    };
    for (const auto& c : cases) {
        date = at(1, 1, 1, 1, 1, 1);
        EXPECT_EQ(buildDateFromYmd(c.ymd, date), c.real) << c.ymd;
        if (c.real)
            EXPECT_TRUE(date == at(static_cast<int>(c.ymd / 10000), c.ymd / 100 % 100, c.ymd % 100,
                                   0, 0, 0))
                << c.ymd;
        else
            EXPECT_TRUE(date == at(1, 1, 1, 1, 1, 1)) << c.ymd << " must leave the date alone";
    }
}

// The local time of a UTC moment, for offsets either side, across day, month and year ends.
TEST(CalendarTime, LocalTimeAcrossDayAndYearEnds)
{
    ManualClock clock;
    const struct {
        CalendarTime utc;
        int offsetMinutes;
        CalendarTime local;
    } cases[] = {
        {at(2026, 12, 24, 8, 0, 0), 0, at(2026, 12, 24, 8, 0, 0)},
        {at(2026, 12, 31, 23, 30, 0, 250), 60, at(2027, 1, 1, 0, 30, 0, 250)},
        {at(2027, 1, 1, 0, 15, 0), -300, at(2026, 12, 31, 19, 15, 0)},
        {at(2028, 2, 28, 20, 0, 0), 330, at(2028, 2, 29, 1, 30, 0)},
        {at(2027, 3, 1, 2, 0, 0), -180, at(2027, 2, 28, 23, 0, 0)},
        {at(2026, 6, 30, 13, 0, 0), 765, at(2026, 7, 1, 1, 45, 0)},
    };
    for (const auto& c : cases) {
        clock.setLocalOffsetMinutes(c.offsetMinutes);
        const CalendarTime local = clock.toLocal(c.utc);
        EXPECT_TRUE(local == c.local)
            << c.offsetMinutes << ": " << local.year << "-" << local.month << "-" << local.day
            << " " << local.hour << ":" << local.minute;
    }
}

}  // namespace
