// The date the time readout stands on. GGA carries only a time of day; RMC and ZDA carry the
// receiver's date too, and a recording from another year must show that year, not the PC's.
// The PC's date is only the fallback, and the readout marks it as such.
#pragma once

#include "gps_clock.h"

// The receiver's last date as RMC or ZDA sent it, with the time of day it came with.
struct ReceiverDate {
    bool known;
    CalendarTime at;  // year (four digits), month, day and that sentence's time of day
};

// RMC's two-digit and ZDA's four-digit dates; false for a field that is no calendar day.
bool receiverDateFromRmc(int twoDigitYear, int month, int day, int hour, int minute, int second,
                         ReceiverDate& date);
bool receiverDateFromZda(int year, int month, int day, int hour, int minute, int second,
                         ReceiverDate& date);

// Both known and on the same calendar day.
inline bool sameDay(const ReceiverDate& a, const ReceiverDate& b)
{
    return a.known && b.known && a.at.year == b.at.year && a.at.month == b.at.month &&
           a.at.day == b.at.day;
}

struct ShownDate {
    CalendarTime utc;   // the receiver's time of day on the chosen date
    bool fromReceiver;  // false: the PC's date was borrowed
};

// The receiver's time of day on the receiver's date when it sent one (across midnight: the
// day nearest to the date's own time), else on the PC's UTC date.
ShownDate dateForReceiverTime(const ReceiverDate& date, const CalendarTime& pcUtc, int hour,
                              int minute, int second);
