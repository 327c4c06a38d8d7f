#include <cstdint>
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

// Where the checksum digits end: before the CR LF, the bare LF or the CR CR LF that ends a
// received line. A text without a line feed is taken to end with two such characters.
size_t checksumEnd(const char* line, size_t length)
{
    if (line[length - 1] != '\n') {
        return length - 2;
    }
    size_t end = length - 1;
    while (length - end < 3 && line[end - 1] == '\r') {
        --end;
    }
    return end;
}

}  // namespace

unsigned nmeaXor(const char* begin, const char* end)
{
    // Eight characters at a time: the XOR of the eight bytes of the XOR of the words is the
    // XOR of all their bytes.
    uint64_t words = 0;
    const char* c = begin;
    for (; end - c >= 8; c += 8) {
        uint64_t word;
        std::memcpy(&word, c, sizeof word);
        words ^= word;
    }
    words ^= words >> 32;
    words ^= words >> 16;
    words ^= words >> 8;
    unsigned sum = static_cast<unsigned>(words & 0xFFu);
    for (; c < end; ++c) {
        sum ^= static_cast<unsigned char>(*c);
    }
    return sum;
}

bool nmeaChecksumOk(const char* line)
{
    const size_t length = std::strlen(line);
    if (length < 6 || line[0] != '$') {
        return false;
    }
    const size_t end = checksumEnd(line, length);
    // Everything between the '$' and the '*' that stands three characters before the end.
    const unsigned sum = end >= 4 ? nmeaXor(line + 1, line + end - 3) : 0;
    const int declared = receivedHexDigit(line[end - 2]) * 16 + receivedHexDigit(line[end - 1]);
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
    const unsigned sum = nmeaXor(text + 1, text + length - 1);
    std::snprintf(text + length, capacity - length, "%02x\r\n", sum & 0xFFu);
    return true;
}
