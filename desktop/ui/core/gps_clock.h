// Putting the receiver's UTC time of day on a calendar date. GGA carries no date, so the
// PC's UTC date is borrowed; near midnight the two clocks can straddle it, and the date
// whose combination lies nearest to the PC's clock is the right one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calendar_time.h"

int daysInMonth(int year, int month);

// The day before or after (year, month, day), across month and year ends.
CalendarTime shiftDays(const CalendarTime& time, int days);

// The PC's UTC date and milliseconds with the GPS hour, minute and second, on the day
// (yesterday, today or tomorrow by the PC) that puts it nearest to the PC's UTC clock.
// Only a combination strictly less than 12 hours away moves the date, so clocks that are
// 12 hours apart keep the PC's date.
CalendarTime combineGpsTimeWithPcDate(const CalendarTime& pcUtc, int gpsHour, int gpsMinute,
                                      int gpsSecond);

// Whether a GGA time field can be taken: it must hold at least "hhmmss" and name a real
// time of day. A leap second (60) is usable and shown as 59 (see clampedGpsSecond).
bool gpsTimeUsable(size_t timeFieldLength, int hour, int minute, double seconds);
int clampedGpsSecond(double seconds);

// Length of field `index` of an NMEA line (field 0 is the address, "$GPGGA"); the field
// ends at ',', '*', CR, LF or NUL. 0 when the line has fewer fields. Reads at most
// `capacity` bytes.
size_t nmeaFieldLength(const char* line, size_t capacity, int index);
