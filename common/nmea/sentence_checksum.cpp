#include "sentence_checksum.h"

#include <cstring>

namespace {

// 0..15, or -1 for a character that is no hexadecimal digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

uint8_t nmeaXor(const char* text, size_t length)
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

NmeaChecksum checkNmeaChecksum(const char* text, size_t length)
{
    if (length == 0)
        return NmeaChecksum::Missing;
    const void* star = std::memchr(text, '*', length);
    if (star == nullptr)
        return NmeaChecksum::Missing;
    const size_t at = static_cast<size_t>(static_cast<const char*>(star) - text);
    // The first '*' must be the one three from the end: a field never holds one.
    if (at == 0 || at + 3 != length)
        return NmeaChecksum::Wrong;
    const int high = hexValue(text[at + 1]);
    const int low = hexValue(text[at + 2]);
    if (high < 0 || low < 0)
        return NmeaChecksum::Wrong;
    const uint8_t sum = nmeaXor(text + 1, at - 1);
    return sum == high * 16 + low ? NmeaChecksum::Good : NmeaChecksum::Wrong;
}
