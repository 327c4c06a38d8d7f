// Small readers the sentence parsers share: each reads one field of the indexed line and
// stores it into a record member only when the field holds a value of its kind, so a
// missing field, or one with junk in it, keeps the member's cleared 0.
#pragma once

#include <cstdint>
#include <limits>

#include "field_index.h"
#include "field_values.h"
#include "nmea_records.h"

namespace sentence_reading {

inline bool fieldDecimal(const NmeaFieldIndex& fields, int32_t index, double& value)
{
    NmeaDecimal d;
    if (!readNmeaDecimal(fields.text(index), fields.length(index), d))
        return false;
    value = d.value;
    return true;
}

inline bool fieldInteger(const NmeaFieldIndex& fields, int32_t index, int32_t& value)
{
    return readNmeaInteger(fields.text(index), fields.length(index), value);
}

inline void storeReal(const NmeaFieldIndex& fields, int32_t index, double& member)
{
    fieldDecimal(fields, index, member);
}

// A value the member cannot hold is no value: 99999 satellites used must not read as the
// 159 its low byte holds.
template <typename Member>
inline void storeInteger(const NmeaFieldIndex& fields, int32_t index, Member& member)
{
    int32_t value;
    if (fieldInteger(fields, index, value) && value >= std::numeric_limits<Member>::min() &&
        value <= std::numeric_limits<Member>::max())
        member = static_cast<Member>(value);
}

// The first character of a letter field (status, mode, hemisphere).
inline void storeChar(const NmeaFieldIndex& fields, int32_t index, char& member)
{
    if (fields.present(index))
        member = fields.text(index)[0];
}

// A field of one decimal digit (a fix quality or mode); anything else is no value.
inline void storeDigit(const NmeaFieldIndex& fields, int32_t index, uint8_t& member)
{
    const char* text = fields.text(index);
    if (fields.length(index) == 1 && text[0] >= '0' && text[0] <= '9')
        member = static_cast<uint8_t>(text[0] - '0');
}

inline void storeTime(const NmeaFieldIndex& fields, int32_t index, UtcTimeOfDay& member)
{
    NmeaFieldTime time;
    if (!readNmeaTime(fields.text(index), fields.length(index), time))
        return;
    member.hours = time.hours;
    member.minutes = time.minutes;
    member.seconds = time.seconds;
}

// ddmmyy: the year as its two digits (9 for "09").
inline void storeDate(const NmeaFieldIndex& fields, int32_t index, NmeaDate& member)
{
    NmeaFieldDate date;
    if (!readNmeaDate(fields.text(index), fields.length(index), date))
        return;
    member.day = date.day;
    member.month = date.month;
    member.year = date.year;
}

}  // namespace sentence_reading
