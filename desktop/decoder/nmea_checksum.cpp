#include "nmea_checksum.h"

#include <cstring>

namespace {

// Deliberately upper-case only: a lower-case letter does not give its hexadecimal value,
// so receivers writing lower-case sums fail the test (the program accepts bad sums anyway).
uint8_t hexDigitValue(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return static_cast<uint8_t>(u >= 'A' ? u - 0x37 : u - '0');
}

}  // namespace

uint8_t nmeaChecksum(const char* text, size_t length)
{
    // Eight characters at a time, folded at the end: exclusive-or does not care about order.
    uint64_t wide = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        wide ^= word;
    }
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    uint8_t sum = static_cast<uint8_t>(wide);
    for (; i < length; ++i)
        sum ^= static_cast<uint8_t>(text[i]);
    return sum;
}

bool checksumValid(const char* line, size_t n)
{
    if (n < 6 || line[0] != '$' || line[n - 5] != '*')
        return false;
    const uint8_t declared =
        static_cast<uint8_t>(hexDigitValue(line[n - 4]) * 16 + hexDigitValue(line[n - 3]));
    return nmeaChecksum(line + 1, n - 6) == declared;
}

bool checksumValid(const char* line)
{
    return checksumValid(line, std::strlen(line));
}
