#include <cstdio>
#include <cstring>

#include "nmea_stream_parser.h"

namespace {

// Upper-case hexadecimal as the receiver writes it; other characters give values that can
// never match a byte.
int receivedHexDigit(char c)
{
    const int value = static_cast<unsigned char>(c);
    return value < 'A' ? value - '0' : value - 55;
}

}  // namespace

bool nmeaChecksumOk(const char* line)
{
    const size_t length = std::strlen(line);
    if (length < 6 || line[0] != '$') {
        return false;
    }
    unsigned sum = 0;
    for (size_t i = 1; i <= length - 6; ++i) {
        sum ^= static_cast<unsigned char>(line[i]);
    }
    const int declared =
        receivedHexDigit(line[length - 4]) * 16 + receivedHexDigit(line[length - 3]);
    return static_cast<int>(sum) == declared;
}

bool nmeaCommandChecksum(char* text, size_t capacity)
{
    const void* nul = std::memchr(text, '\0', capacity);
    if (nul == nullptr) {
        return false;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    // "hh", CR, LF and the NUL must fit behind the '*'.
    if (length < 2 || text[length - 1] != '*' || length + 5 > capacity) {
        return false;
    }
    unsigned sum = 0;
    for (size_t i = 1; i + 1 < length; ++i) {
        sum ^= static_cast<unsigned char>(text[i]);
    }
    std::snprintf(text + length, capacity - length, "%02x\r\n", sum & 0xFFu);
    return true;
}
