// The NMEA checksum as Pelorin's commands carry it and its baud search judges a line:
// exclusive-or of everything between "$" and "*", two hexadecimal digits after "*". The
// rule itself is common/nmea's (sentence_checksum.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sentence_checksum.h"

// The exclusive-or of `length` characters (for a sentence, those between "$" and "*").
inline uint8_t nmeaChecksum(const char* text, size_t length)
{
    return nmeaXor(text, length);
}

// `line` is one complete line, its ending (CR LF, LF, CR) included or not: true only when
// it carries "*hh" and the sum matches.
bool checksumValid(const char* line, size_t length);
// The same for a NUL-terminated line.
bool checksumValid(const char* line);
