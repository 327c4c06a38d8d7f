// What the text of one field holds. Every reader says whether the field held a value of
// its kind: an empty field, or one with anything else in it ("x", "1.2.3", "12a", a sign
// alone), is absent, never 0. Values keep the precision they were sent with.
#pragma once

#include <cstddef>
#include <cstdint>

// A decimal number as written: [+-]digits[.digits], as many digits as the line holds.
// value is the correctly rounded double of the text; digits and scale are the text exactly
// (digits / 10^scale, signed) up to kNmeaDecimalDigits digits, and its first that many
// beyond.
struct NmeaDecimal {
    double value = 0.0;
    uint64_t digits = 0;  // every digit, the point left out
    uint8_t scale = 0;    // digits after the point
    bool negative = false;
};

// Digits held exactly in 64 bits: more than any receiver sends.
constexpr int kNmeaDecimalDigits = 18;

bool readNmeaDecimal(const char* text, size_t length, NmeaDecimal& out);

// [+-]digits, in the 32-bit range.
bool readNmeaIntegerInFull(const char* text, size_t length, int32_t& out);

// The same; up to nine plain digits (nearly every field) are read here in line.
inline bool readNmeaInteger(const char* text, size_t length, int32_t& out)
{
    if (length == 0 || length > 9)
        return readNmeaIntegerInFull(text, length, out);
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(text[i]) - '0');
        if (digit > 9)
            return readNmeaIntegerInFull(text, length, out);
        value = value * 10 + digit;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// One character, if the field is exactly one (a status or mode letter).
bool readNmeaChar(const char* text, size_t length, char& out);

// One hexadecimal digit (a signal or system id), 0..15.
bool readNmeaHexDigit(const char* text, size_t length, uint8_t& out);

// hhmmss[.s...]: hours 0..23, minutes 0..59, seconds below 61 (a leap second).
struct NmeaFieldTime {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    double seconds = 0.0;   // ss.sss as sent, correctly rounded
    uint64_t fraction = 0;  // the digits after the point
    uint8_t fractionDigits = 0;
};
bool readNmeaTime(const char* text, size_t length, NmeaFieldTime& out);

// ddmmyy: day 1..31, month 1..12, the year's two digits.
struct NmeaFieldDate {
    uint8_t day = 0;
    uint8_t month = 0;
    uint8_t year = 0;
};
bool readNmeaDate(const char* text, size_t length, NmeaFieldDate& out);

// A latitude (ddmm.mmmm) or longitude (dddmm.mmmm) with its hemisphere field. ddmm is the
// number as sent; degrees is signed (south and west negative) and computed from the exact
// digits, so no precision the receiver sent is lost. Minutes must be below 60 and the
// hemisphere one of N S (latitude) or E W (longitude).
struct NmeaCoordinate {
    NmeaDecimal ddmm;
    double degrees = 0.0;
    char hemisphere = 0;
};
bool readNmeaLatitude(const char* text, size_t length, const char* hemisphere,
                      size_t hemisphereLength, NmeaCoordinate& out);
bool readNmeaLongitude(const char* text, size_t length, const char* hemisphere,
                       size_t hemisphereLength, NmeaCoordinate& out);
