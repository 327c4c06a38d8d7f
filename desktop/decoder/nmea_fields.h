// Reading fields out of one NMEA line and turning their text into values. Shared by all
// sentence parsers; every function works on NUL-terminated text and never writes past
// the field buffer.
#pragma once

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

// hhmmss[.sss]. False, leaving `time` unchanged, for text shorter than 6 characters. The
// characters are not checked for being digits.
bool readTimeOfDay(const char* text, UtcTimeOfDay& time);

// ddmm followed by the year as written (two digits for RMC). False, leaving `date`
// unchanged, for text shorter than 6 characters.
bool readDate(const char* text, NmeaDate& date);
