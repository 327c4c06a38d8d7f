#include "field_index.h"

#include <cstring>

namespace {

// Bit 7 of each byte of the result is set where `word` holds `c`, and nowhere else.
inline uint64_t bytesEqual(uint64_t word, char c)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t x = word ^ (0x0101010101010101ull * static_cast<uint8_t>(c));
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

}  // namespace

void NmeaFieldIndex::index(const char* line, size_t length)
{
    if (length > kNmeaLineLimit)
        length = kNmeaLineLimit;
    line_ = line;
    starred_ = false;
    const bool hasStart = length > 0 && isNmeaLineStart(static_cast<uint8_t>(line[0]));
    size_t end = length;
    if (const void* star = std::memchr(line, '*', length)) {
        end = static_cast<size_t>(static_cast<const char*>(star) - line);
        starred_ = true;
    }
    const size_t first = hasStart ? 1 : 0;
    if (end < first)
        end = first;
    starts_[0] = static_cast<uint8_t>(first);
    // Eight bytes at a time, the commas found as a bit mask: fields are short. The last
    // bytes, fewer than eight, one by one: nothing past the line is read.
    int count = 1;
    size_t base = first;
    for (; base + 8 <= end; base += 8) {
        uint64_t word;
        std::memcpy(&word, line + base, sizeof word);
        uint64_t commas = bytesEqual(word, ',');
        while (commas != 0) {
            const size_t i = base + static_cast<size_t>(__builtin_ctzll(commas)) / 8;
            commas &= commas - 1;
            ends_[count - 1] = static_cast<uint8_t>(i);
            starts_[count] = static_cast<uint8_t>(i + 1);
            ++count;
        }
    }
    for (; base < end; ++base) {
        if (line[base] == ',') {
            ends_[count - 1] = static_cast<uint8_t>(base);
            starts_[count] = static_cast<uint8_t>(base + 1);
            ++count;
        }
    }
    ends_[count - 1] = static_cast<uint8_t>(end);
    count_ = count;
}
