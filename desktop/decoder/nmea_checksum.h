// The NMEA checksum: exclusive-or of everything between "$" and "*", written as two
// hexadecimal digits after "*". The one place Pelorin computes it, for the sentences it
// receives and the commands it sends.
#pragma once

#include <cstddef>
#include <cstdint>

// The exclusive-or of `length` characters (for a sentence, those between "$" and "*").
uint8_t nmeaChecksum(const char* text, size_t length);

// `line` is one complete NUL-terminated line including its CR LF. The declared sum is
// read as upper-case hexadecimal only, so a lower-case digit makes the test fail.
bool checksumValid(const char* line);
// The same for a line of `length` characters (its strlen).
bool checksumValid(const char* line, size_t length);
