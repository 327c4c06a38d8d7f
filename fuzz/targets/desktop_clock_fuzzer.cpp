// The dashboard's clock on any PC date: the receiver's time of day put on the PC's UTC date,
// the day shifts across month, year and leap-day ends in both directions, and the GGA time
// checks. The fuzzer chooses the PC date and time as well as the receiver's, so the backward
// shift past New Year and 29 February are reached, not only one fixed evening.
//
// The expected dates come from a day count of this file's own (days since 1 January of
// year 1), so a wrong month length or a missed carry shows as a mismatch.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "gps_clock.h"

namespace {

// Hands out the input's bytes; once they run out every value is 0, so short inputs still
// make a whole case.
bool leapYearByRule(int year)
{
    if (year % 400 == 0)
        return true;
    if (year % 100 == 0)
        return false;
    return year % 4 == 0;
}

int monthLengthByRule(int year, int month)
{
    if (month == 2)
        return leapYearByRule(year) ? 29 : 28;
    return (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
}

long dayCount(const CalendarTime& t)
{
    const long before = t.year - 1L;
    long days = 365L * before + before / 4 - before / 100 + before / 400;
    for (int m = 1; m < t.month; ++m)
        days += monthLengthByRule(t.year, m);
    return days + t.day - 1;
}

bool dateValid(const CalendarTime& t)
{
    return t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= monthLengthByRule(t.year, t.month);
}

bool sameTimeOfDay(const CalendarTime& a, const CalendarTime& b)
{
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
           a.milliseconds == b.milliseconds;
}

long secondsSinceYearOne(const CalendarTime& t)
{
    return dayCount(t) * 86400L + t.hour * 3600L + t.minute * 60L + t.second;
}

long absolute(long v)
{
    return v < 0 ? -v : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in(data, size);

    // The range the platform's SYSTEMTIME can hold.
    CalendarTime pc{};
    pc.year = 1601 + in.below(2, 30827 - 1601 + 1);
    pc.month = 1 + in.below(1, 12);
    pc.day = 1 + in.below(1, monthLengthByRule(pc.year, pc.month));
    pc.hour = in.below(1, 24);
    pc.minute = in.below(1, 60);
    pc.second = in.below(1, 60);
    pc.milliseconds = in.below(2, 1000);
    const int gpsHour = in.below(1, 24);
    const int gpsMinute = in.below(1, 60);
    const int gpsSecond = in.below(1, 60);
    const int shift = in.below(2, 2001) - 1000;

    for (int month = 1; month <= 12; ++month)
        FUZZ_CHECK(daysInMonth(pc.year, month) == monthLengthByRule(pc.year, month));

    // Any shift lands on a real date the right number of days away, keeps the time of day,
    // and the opposite shift comes back.
    const CalendarTime shifted = shiftDays(pc, shift);
    FUZZ_CHECK(dateValid(shifted));
    FUZZ_CHECK(dayCount(shifted) == dayCount(pc) + shift);
    FUZZ_CHECK(sameTimeOfDay(shifted, pc));
    FUZZ_CHECK(shiftDays(shifted, -shift) == pc);
    FUZZ_CHECK(shiftDays(pc, 0) == pc);

    // The receiver's time on yesterday, today or tomorrow: whichever is nearest the PC's
    // clock, today when two are equally near.
    const CalendarTime combined = combineGpsTimeWithPcDate(pc, gpsHour, gpsMinute, gpsSecond);
    FUZZ_CHECK(dateValid(combined));
    FUZZ_CHECK(combined.hour == gpsHour && combined.minute == gpsMinute &&
               combined.second == gpsSecond && combined.milliseconds == pc.milliseconds);
    const long dayStep = dayCount(combined) - dayCount(pc);
    FUZZ_CHECK(dayStep >= -1 && dayStep <= 1);
    const long pcSeconds = secondsSinceYearOne(pc);
    const long chosen = absolute(secondsSinceYearOne(combined) - pcSeconds);
    FUZZ_CHECK(chosen <= 43200);
    for (int step = -1; step <= 1; ++step) {
        CalendarTime candidate = pc;
        candidate.hour = gpsHour;
        candidate.minute = gpsMinute;
        candidate.second = gpsSecond;
        candidate = shiftDays(candidate, step);
        const long away = absolute(secondsSinceYearOne(candidate) - pcSeconds);
        FUZZ_CHECK(chosen <= away);
        if (step == 0 && away == chosen)
            FUZZ_CHECK(dayStep == 0);
    }

    // The GGA time checks on any seconds value the decoder can hand on, NaN included.
    double seconds = 0.0;
    const uint64_t bits = (static_cast<uint64_t>(in.take(4)) << 32) | in.take(4);
    std::memcpy(&seconds, &bits, sizeof seconds);
    const size_t fieldLength = in.take(1);
    const bool usable = gpsTimeUsable(fieldLength, gpsHour, gpsMinute, seconds);
    FUZZ_CHECK(usable == (fieldLength >= 6 && seconds >= 0.0 && seconds < 61.0));
    if (usable) {
        const int second = clampedGpsSecond(seconds);
        FUZZ_CHECK(second >= 0 && second <= 59);
        FUZZ_CHECK(second == (seconds >= 60.0 ? 59 : static_cast<int>(seconds)));
    }
    FUZZ_CHECK(!gpsTimeUsable(fieldLength, 24, gpsMinute, seconds));
    FUZZ_CHECK(!gpsTimeUsable(fieldLength, gpsHour, 60, seconds));
    return 0;
}
