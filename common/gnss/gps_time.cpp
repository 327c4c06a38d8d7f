#include "gps_time.h"

#include <cmath>

namespace {

constexpr int64_t kDaysPerRollover = int64_t{kGpsWeekRollover} * 7;

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

// Civil-from-days and days-from-civil by eras of 400 years (146097 days), which keeps the
// leap-year rule in one place.
int64_t unixDaysFromCivil(const CivilDate& date)
{
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const int64_t era = floorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t shiftedMonth = date.month > 2 ? date.month - 3 : date.month + 9;
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromUnixDays(int64_t unixDays)
{
    const int64_t z = unixDays + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    date.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

int64_t gpsWeekOfUnixDays(int64_t unixDays)
{
    return floorDiv(unixDays - kGpsEpochUnixDays, 7);
}

int64_t resolveGpsWeek(int64_t receivedWeek, int64_t referenceWeek)
{
    const int64_t remainder =
        ((receivedWeek % kGpsWeekRollover) + kGpsWeekRollover) % kGpsWeekRollover;
    int64_t week =
        referenceWeek -
        ((referenceWeek - remainder) % kGpsWeekRollover + kGpsWeekRollover) % kGpsWeekRollover;
    // `week` is the candidate at or below the reference; the one above may be nearer.
    if (referenceWeek - week > kGpsWeekRollover / 2)
        week += kGpsWeekRollover;
    return week;
}

CivilDateTime utcFromGpsTime(int64_t fullWeek, double timeOfWeek, int leapSeconds)
{
    const double secondsOfWeek = timeOfWeek - leapSeconds;
    const double wholeSeconds = std::floor(secondsOfWeek);
    const int64_t totalSeconds = fullWeek * kSecondsPerGpsWeek + static_cast<int64_t>(wholeSeconds);
    const int64_t days = floorDiv(totalSeconds, kSecondsPerDay);
    const int64_t secondOfDay = totalSeconds - days * kSecondsPerDay;

    CivilDateTime utc;
    utc.date = civilFromUnixDays(kGpsEpochUnixDays + days);
    utc.hour = static_cast<int>(secondOfDay / 3600);
    utc.minute = static_cast<int>(secondOfDay / 60 % 60);
    utc.second = static_cast<double>(secondOfDay % 60) + (secondsOfWeek - wholeSeconds);
    return utc;
}

CivilDateTime utcFromGpsMilliseconds(int64_t fullWeek, int64_t millisecondsOfWeek, int leapSeconds,
                                     int32_t* millisecondOfDay)
{
    const int64_t total = (fullWeek * kSecondsPerGpsWeek - leapSeconds) * 1000 + millisecondsOfWeek;
    const int64_t msPerDay = int64_t{kSecondsPerDay} * 1000;
    const int64_t days = floorDiv(total, msPerDay);
    const int64_t ofDay = total - days * msPerDay;

    CivilDateTime utc;
    utc.date = civilFromUnixDays(kGpsEpochUnixDays + days);
    utc.hour = static_cast<int>(ofDay / 3600000);
    utc.minute = static_cast<int>(ofDay / 60000 % 60);
    utc.second =
        static_cast<double>(ofDay / 1000 % 60) + static_cast<double>(ofDay % 1000) / 1000.0;
    if (millisecondOfDay != nullptr)
        *millisecondOfDay = static_cast<int32_t>(ofDay);
    return utc;
}

int weekRolloversBefore(const CivilDate& date, const CivilDate& reference, int toleranceDays)
{
    const int64_t back = unixDaysFromCivil(reference) - unixDaysFromCivil(date);
    if (back < kDaysPerRollover - toleranceDays)
        return 0;
    const int64_t rollovers = (back + kDaysPerRollover / 2) / kDaysPerRollover;
    const int64_t offset = back - rollovers * kDaysPerRollover;
    if (offset > toleranceDays || offset < -toleranceDays)
        return 0;
    return static_cast<int>(rollovers);
}
