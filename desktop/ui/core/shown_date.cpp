#include "shown_date.h"

#include "clock_gate.h"

namespace {

bool takeDate(int year, int month, int day, int hour, int minute, int second, ReceiverDate& date)
{
    if (year < 1980 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60)
        return false;
    date.known = true;
    date.at = CalendarTime{year, month, day, hour, minute, second > 59 ? 59 : second, 0};
    return true;
}

}  // namespace

bool receiverDateFromRmc(int twoDigitYear, int month, int day, int hour, int minute, int second,
                         ReceiverDate& date)
{
    // A few receivers write four digits ("ddmmyyyy").
    const int year =
        twoDigitYear >= 0 && twoDigitYear <= 99 ? fullYearFromRmc(twoDigitYear) : twoDigitYear;
    return takeDate(year, month, day, hour, minute, second, date);
}

bool receiverDateFromZda(int year, int month, int day, int hour, int minute, int second,
                         ReceiverDate& date)
{
    return takeDate(year, month, day, hour, minute, second, date);
}

ShownDate dateForReceiverTime(const ReceiverDate& date, const CalendarTime& pcUtc, int hour,
                              int minute, int second)
{
    // The GGA of a new day can come before that day's RMC: the day whose combination lies
    // nearest to the date's own moment is the right one, as with the PC's date.
    if (date.known)
        return ShownDate{combineGpsTimeWithPcDate(date.at, hour, minute, second), true};
    return ShownDate{combineGpsTimeWithPcDate(pcUtc, hour, minute, second), false};
}
