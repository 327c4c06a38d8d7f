#include "calendar_time.h"

namespace {

// Days from 1970-01-01 to year-month-day, any year (the era arithmetic of the proleptic
// Gregorian calendar: 400-year eras of 146097 days, years starting in March).
int64_t daysFromCivil(int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t floorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int64_t msSinceEpoch(const CalendarTime& t)
{
    return daysFromCivil(t.year, t.month, t.day) * kMsPerDay + t.hour * 3600000LL +
           t.minute * 60000LL + t.second * 1000LL + t.milliseconds;
}

CalendarTime calendarFromMs(int64_t ms)
{
    const int64_t days = floorDiv(ms, kMsPerDay);
    int64_t rest = ms - days * kMsPerDay;
    CalendarTime t{};
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    t.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    t.second = static_cast<int>(rest / 1000);
    t.milliseconds = static_cast<int>(rest % 1000);
    return t;
}

bool buildDateFromYmd(long ymd, CalendarTime& date)
{
    const long year = ymd / 10000;
    if (ymd < 0 || year < 1970 || year > 9999)
        return false;
    const CalendarTime day{static_cast<int>(year),
                           static_cast<int>(ymd / 100 % 100),
                           static_cast<int>(ymd % 100),
                           0,
                           0,
                           0,
                           0};
    // A day that is no day (0230, 1301) comes back as another one.
    if (day.month < 1 || day.month > 12 || day.day < 1 ||
        !(calendarFromMs(msSinceEpoch(day)) == day))
        return false;
    date = day;
    return true;
}
