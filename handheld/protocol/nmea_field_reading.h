// Text-to-value conversions shared by the NMEA decoders and the field lexer.
#pragma once

#include <cstdint>

#include "receiver_records.h"

// Longest decimal floating-point prefix after leading blanks; 0 when there is none. Only
// plain decimal notation is taken (no "inf", "nan" or hexadecimal forms).
double readFloating(const char* text);

// Longest decimal integer prefix after leading blanks, saturated far outside every field
// width; 0 when there is none. Callers narrow it to their field.
int64_t readIntegerInFull(const char* text);

// The same; a field of up to nine plain digits (nearly every one) is read here in line.
inline int64_t readInteger(const char* text)
{
    int64_t value = 0;
    int i = 0;
    for (; i < 9; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) {
            break;
        }
        value = value * 10 + digit;
    }
    const unsigned next = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
    if (i == 0) {
        // Empty fields are common; only a blank or a sign can still start a number.
        const char first = text[0];
        const bool mayStartNumber =
            first == '+' || first == '-' || first == ' ' || (first >= '\t' && first <= '\r');
        return mayStartNumber ? readIntegerInFull(text) : 0;
    }
    // Longer runs take the full reading, which saturates.
    return next <= 9 ? readIntegerInFull(text) : value;
}

// hhmmss.sss or plain hhmmss: zero unless the text is exactly 6 characters or has a '.' at
// index 6. Fraction digits that are not present count as 0.
NmeaTimeOfDay readNmeaTimeOfDay(const char* text);

// ddmmyy: left untouched unless the text has at least 6 characters.
void readDate(const char* text, uint8_t& year, uint8_t& month, uint8_t& day);
