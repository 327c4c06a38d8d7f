// Text-to-value conversions shared by the NMEA decoders and the field lexer.
#pragma once

#include <cstdint>

#include "receiver_records.h"

// Longest decimal floating-point prefix after leading blanks; 0 when there is none. Only
// plain decimal notation is taken (no "inf", "nan" or hexadecimal forms).
double readFloating(const char* text);

// Longest decimal integer prefix after leading blanks, saturated far outside every field
// width; 0 when there is none. Callers narrow it to their field.
int64_t readInteger(const char* text);

// hhmmss.sss or plain hhmmss: zero unless the text is exactly 6 characters or has a '.' at
// index 6. Fraction digits that are not present count as 0.
UtcTimeOfDay readTimeOfDay(const char* text);

// ddmmyy: left untouched unless the text has at least 6 characters.
void readDate(const char* text, uint8_t& year, uint8_t& month, uint8_t& day);
