// A moment on the calendar, UTC unless a caller says otherwise, and the arithmetic both
// programs do with it. No platform calls.
#pragma once

#include <cstdint>

struct CalendarTime {
    int year;
    int month;  // 1..12
    int day;    // 1..31
    int hour;
    int minute;
    int second;
    int milliseconds;
};

inline bool operator==(const CalendarTime& a, const CalendarTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.milliseconds == b.milliseconds;
}

constexpr int64_t kMsPerDay = 86400000;

// Milliseconds since 1970-01-01 00:00 UTC of a calendar time (proleptic Gregorian).
int64_t msSinceEpoch(const CalendarTime& utc);
CalendarTime calendarFromMs(int64_t ms);

// The build's date as the build writes it, YYYYMMDD (20261224), as midnight UTC of that
// day; false for a number that is no calendar day.
bool buildDateFromYmd(long ymd, CalendarTime& date);
