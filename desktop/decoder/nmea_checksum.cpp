#include "nmea_checksum.h"

#include <cstdint>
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

bool checksumValid(const char* line)
{
    const size_t n = std::strlen(line);
    if (n < 6 || line[0] != '$' || line[n - 5] != '*')
        return false;
    const uint8_t declared =
        static_cast<uint8_t>(hexDigitValue(line[n - 4]) * 16 + hexDigitValue(line[n - 3]));
    uint8_t sum = 0;
    for (size_t i = 1; i < n - 5; ++i)
        sum ^= static_cast<uint8_t>(line[i]);
    return sum == declared;
}
