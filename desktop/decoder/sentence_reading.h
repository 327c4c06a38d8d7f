// Small readers the sentence parsers share: each reads one field of the indexed line and
// stores it into a record member only when the field is present, so a missing field keeps
// the member's 0.
#pragma once

#include <cstdint>

#include "nmea_fields.h"
#include "nmea_records.h"

namespace sentence_reading {

inline void storeReal(const NmeaLineFields& fields, int32_t index, double& member)
{
    fields.real(index, member);
}

// Integer members keep the low bits of the value (8 or 16 bits as declared).
template <typename Member>
inline void storeInteger(const NmeaLineFields& fields, int32_t index, Member& member)
{
    int32_t value;
    if (fields.integer(index, value))
        member = static_cast<Member>(value);
}

inline void storeChar(const NmeaLineFields& fields, int32_t index, char& member)
{
    if (const char* text = fields.text(index))
        member = text[0];
}

// A single digit's value; other characters give their distance from '0', in 8 bits.
inline void storeDigit(const NmeaLineFields& fields, int32_t index, uint8_t& member)
{
    if (const char* text = fields.text(index))
        member = static_cast<uint8_t>(text[0] - '0');
}

inline void storeTime(const NmeaLineFields& fields, int32_t index, UtcTimeOfDay& member)
{
    fields.timeOfDay(index, member);
}

inline void storeDate(const NmeaLineFields& fields, int32_t index, NmeaDate& member)
{
    fields.date(index, member);
}

}  // namespace sentence_reading
