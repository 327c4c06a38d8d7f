// Reading fields out of one NMEA line and turning their text into values. Shared by all
// sentence parsers; every function works on NUL-terminated text and never writes past
// the field buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nmea_records.h"

// 15 characters and a NUL. Longer fields are cut to their first 15 characters.
constexpr int kNmeaFieldSize = 16;

// Field 0 is the address ("$GPGGA"). True when field `index` exists, is not empty and is
// ended by "," or "*" (a last field running into the line end without "*" is not read).
// On false `out` holds an empty string.
bool readField(const char* line, int32_t index, char (&out)[kNmeaFieldSize]);

// Plain decimal text, independent of the C locale: leading blanks, optional sign, digits;
// the real form also takes a fraction and an exponent. Conversion stops at the first
// character that does not fit; text without digits gives 0.
double decimalToReal(const char* text);
// The value modulo 2^32; callers keep the low bits their member holds.
int32_t decimalToInteger(const char* text);
// The same for the `length` characters at `text` (no NUL needed).
double decimalToReal(const char* text, size_t length);
int32_t decimalToInteger(const char* text, size_t length);

// The fields of one line, found in a single pass so that each parser's reads cost no
// rescan of the line. read() follows exactly the rules of readField().
class NmeaLineFields {
public:
    // A line of at most kNmeaLineFieldLimit - 1 characters before its NUL (the decoder's
    // lines are at most 199); the text must stay in place while the fields are read.
    static constexpr int kNmeaLineFieldLimit = 200;

    void index(const char* line);
    // The same for a line whose length is known (no NUL before `length`).
    void index(const char* line, size_t length);

    // Fields found, the address (field 0) included; 0 before the first index().
    int32_t count() const
    {
        return fieldCount;
    }
    // As readField(line, index, out).
    bool read(int32_t index, char (&out)[kNmeaFieldSize]) const;
    // The length of the text read() takes (before it is cut to 15 characters); 0 when
    // read() would fail.
    size_t length(int32_t index) const;
    // The first character of field `index` when read() succeeds, else nullptr; the text
    // runs for length(index) characters.
    const char* text(int32_t index) const;

    // The conversions of a field as read() would give it to decimalToReal() and friends
    // (cut to 15 characters), without copying it. False, `value` untouched, when read()
    // would fail.
    bool real(int32_t index, double& value) const;
    bool integer(int32_t index, int32_t& value) const;
    bool timeOfDay(int32_t index, UtcTimeOfDay& value) const;
    bool date(int32_t index, NmeaDate& value) const;

private:
    // The field's text as read() copies it: at most 15 characters.
    size_t readLength(int32_t index) const
    {
        const size_t n = static_cast<size_t>(ends[index] - starts[index]);
        return n < kNmeaFieldSize - 1 ? n : kNmeaFieldSize - 1;
    }
    bool readable(int32_t index) const
    {
        return index >= 0 && index < fieldCount && stopper[index] != '\0' &&
               ends[index] > starts[index];
    }

    const char* line = nullptr;
    int32_t fieldCount = 0;
    uint8_t starts[kNmeaLineFieldLimit];  // offset of the field's first character
    uint8_t ends[kNmeaLineFieldLimit];    // offset of the "," "*" or NUL that ends it
    char stopper[kNmeaLineFieldLimit];    // that character
};

// hhmmss[.sss]. False, leaving `time` unchanged, for text shorter than 6 characters. The
// characters are not checked for being digits.
bool readTimeOfDay(const char* text, UtcTimeOfDay& time);

// ddmm followed by the year as written (two digits for RMC). False, leaving `date`
// unchanged, for text shorter than 6 characters.
bool readDate(const char* text, NmeaDate& date);
