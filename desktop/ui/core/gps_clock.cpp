#include "gps_clock.h"

namespace {

constexpr long kSecondsPerDay = 86400;
constexpr long kHalfDay = kSecondsPerDay / 2;

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

long secondOfDay(int hour, int minute, int second)
{
    return hour * 3600L + minute * 60L + second;
}

long distance(long a, long b)
{
    return a > b ? a - b : b - a;
}

}  // namespace

int daysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    if (month == 2 && isLeapYear(year))
        return 29;
    return kDays[month - 1];
}

CalendarTime shiftDays(const CalendarTime& time, int days)
{
    CalendarTime out = time;
    while (days > 0) {
        if (++out.day > daysInMonth(out.year, out.month)) {
            out.day = 1;
            if (++out.month > 12) {
                out.month = 1;
                ++out.year;
            }
        }
        --days;
    }
    while (days < 0) {
        if (--out.day < 1) {
            if (--out.month < 1) {
                out.month = 12;
                --out.year;
            }
            out.day = daysInMonth(out.year, out.month);
        }
        ++days;
    }
    return out;
}

CalendarTime combineGpsTimeWithPcDate(const CalendarTime& pcUtc, int gpsHour, int gpsMinute,
                                      int gpsSecond)
{
    CalendarTime combined = pcUtc;
    combined.hour = gpsHour;
    combined.minute = gpsMinute;
    combined.second = gpsSecond;

    const long pc = secondOfDay(pcUtc.hour, pcUtc.minute, pcUtc.second);
    const long gps = secondOfDay(gpsHour, gpsMinute, gpsSecond);
    const long sameDay = distance(gps, pc);
    if (sameDay <= kHalfDay)
        return combined;
    // More than half a day apart on the PC's date: the other side of midnight is nearer.
    return shiftDays(combined, gps > pc ? -1 : 1);
}

bool gpsTimeUsable(size_t timeFieldLength, int hour, int minute, double seconds)
{
    return timeFieldLength >= 6 && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           seconds >= 0.0 && seconds < 61.0;
}

int clampedGpsSecond(double seconds)
{
    const int whole = static_cast<int>(seconds);
    return whole > 59 ? 59 : whole;
}

size_t nmeaFieldLength(const char* line, size_t capacity, int index)
{
    size_t i = 0;
    int field = 0;
    while (field < index) {
        if (i >= capacity)
            return 0;
        const char c = line[i];
        if (c == '\0' || c == '*' || c == '\r' || c == '\n')
            return 0;
        if (c == ',')
            ++field;
        ++i;
    }
    size_t length = 0;
    while (i + length < capacity) {
        const char c = line[i + length];
        if (c == '\0' || c == ',' || c == '*' || c == '\r' || c == '\n')
            break;
        ++length;
    }
    return length;
}
