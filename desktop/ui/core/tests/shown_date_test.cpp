#include "shown_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const CalendarTime& t)
{
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return out;
}

}  // namespace

// The dates RMC and ZDA can carry: two digits (and the four some receivers write) in RMC,
// four in ZDA; a field that is no calendar day is not taken.
TEST(ShownDate, ReceiverDatesAreTakenOnlyWhenTheyAreRealDays)
{
    struct Case {
        bool rmc;
        int year, month, day;
        bool taken;
        int fullYear;
    };
    const Case cases[] = {
        {true, 15, 6, 30, true, 2015},  {true, 99, 12, 31, true, 1999},
        {true, 80, 1, 6, true, 1980},   {true, 79, 1, 6, true, 2079},
        {true, 2027, 1, 3, true, 2027}, {true, 16, 2, 29, true, 2016},
        {true, 15, 2, 29, false, 0},    {true, 15, 4, 31, false, 0},
        {true, 15, 13, 1, false, 0},    {true, 0, 0, 0, false, 0},
        {true, 150, 1, 1, false, 0},    {false, 2015, 6, 30, true, 2015},
        {false, 0, 6, 30, false, 0},    {false, 1979, 12, 31, false, 0},
        {false, 10000, 1, 1, false, 0}, {false, 2024, 2, 29, true, 2024},
    };
    for (const Case& c : cases) {
        ReceiverDate date{};
        const bool taken = c.rmc ? receiverDateFromRmc(c.year, c.month, c.day, 12, 0, 0, date)
                                 : receiverDateFromZda(c.year, c.month, c.day, 12, 0, 0, date);
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(date.known, c.taken);
        if (c.taken) {
            EXPECT_EQ(date.at.year, c.fullYear);
        }
    }
}

// A recording from 2015 shows 2015, whatever the PC's date; the PC's date stands in only
// while no date came, and says so. Across midnight the GGA of the new day comes before
// that day's RMC.
TEST(ShownDate, TheReceiversDateWinsAndMidnightIsCrossed)
{
    const CalendarTime pc{2027, 1, 3, 12, 0, 0, 500};
    struct Case {
        const char* name;
        bool dated;
        CalendarTime date;  // the date and the time of day its sentence carried
        int hour, minute, second;
        const char* shown;
        bool fromReceiver;
    };
    const Case cases[] = {
        {"no date: the PC's", false, {}, 11, 59, 58, "2027-01-03 11:59:58", false},
        {"a 2015 recording",
         true,
         {2015, 6, 30, 10, 0, 0, 0},
         10,
         0,
         1,
         "2015-06-30 10:00:01",
         true},
        {"the new day's GGA before its RMC",
         true,
         {2015, 6, 30, 23, 59, 59, 0},
         0,
         0,
         0,
         "2015-07-01 00:00:00",
         true},
        {"an old RMC after midnight",
         true,
         {2015, 7, 1, 0, 0, 1, 0},
         23,
         59,
         59,
         "2015-06-30 23:59:59",
         true},
        {"New Year", true, {2016, 12, 31, 23, 59, 59, 0}, 0, 0, 0, "2017-01-01 00:00:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverDate date{};
        if (c.dated) {
            ASSERT_TRUE(receiverDateFromZda(c.date.year, c.date.month, c.date.day, c.date.hour,
                                            c.date.minute, c.date.second, date));
        }
        const ShownDate shown = dateForReceiverTime(date, pc, c.hour, c.minute, c.second);
        EXPECT_EQ(text(shown.utc), c.shown);
        EXPECT_EQ(shown.fromReceiver, c.fromReceiver);
    }
}
