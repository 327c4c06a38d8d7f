// GPS time on the calendar: days since 1970, the GPS week and its 1024-week rollover, and
// the GPS - UTC leap seconds.
//
// Receivers count GPS weeks in 10 bits on the air, and many still report that count as
// is: week 0 came again in August 1999 and in April 2019, so a receiver may send 1024
// weeks less than the true week. The true week is the one nearest to a reference (the
// PC's date) that has the same remainder modulo 1024.
#pragma once

#include <cstdint>

constexpr int kGpsWeekRollover = 1024;
constexpr int64_t kSecondsPerGpsWeek = 604800;
constexpr int kSecondsPerDay = 86400;
// Days from 1970-01-01 to the GPS epoch, 1980-01-06.
constexpr int64_t kGpsEpochUnixDays = 3657;
// GPS - UTC since 2017-01-01; used when the receiver does not report its own value.
constexpr int kBuiltInGpsUtcLeapSeconds = 18;

struct CivilDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

struct CivilDateTime {
    CivilDate date;
    int hour;
    int minute;
    double second;  // 0 <= second < 60 (a leap second is not represented)
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back. Any year from -9999 to
// 9999; month and day must be in range.
int64_t unixDaysFromCivil(const CivilDate& date);
CivilDate civilFromUnixDays(int64_t unixDays);

// The full GPS week that contains `unixDays` (negative before 1980-01-06).
int64_t gpsWeekOfUnixDays(int64_t unixDays);

// The full week nearest to `referenceWeek` that is congruent to `receivedWeek` modulo 1024.
// A received week already >= 1024 is taken modulo 1024 too: the reference decides.
int64_t resolveGpsWeek(int64_t receivedWeek, int64_t referenceWeek);

// UTC date and time of GPS `fullWeek` and `timeOfWeek` (seconds), less `leapSeconds`.
CivilDateTime utcFromGpsTime(int64_t fullWeek, double timeOfWeek, int leapSeconds);

// The same from whole milliseconds of the week, worked out in integers (the second's
// fraction is the exact thousandths); millisecondOfDay, when given, gets the UTC time of day.
CivilDateTime utcFromGpsMilliseconds(int64_t fullWeek, int64_t millisecondsOfWeek, int leapSeconds,
                                     int32_t* millisecondOfDay = nullptr);

// How many whole rollovers (1024 weeks = 7168 days) `date` lies before `reference`, when it
// does so within `toleranceDays`: 1 for a date exactly 1024 weeks back, 2 for 2048, 0 when
// the date is not a rollover image of the reference.
int weekRolloversBefore(const CivilDate& date, const CivilDate& reference, int toleranceDays);
