#include "capture_index.h"

#include <cstring>

namespace {

size_t writeDecimal(uint64_t value, char* out)
{
    char digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

// Reads decimal digits at text[*pos]; false when there are none or the value overflows.
bool readDecimal(const char* text, size_t length, size_t* pos, uint64_t* value)
{
    uint64_t result = 0;
    const size_t start = *pos;
    while (*pos < length && text[*pos] >= '0' && text[*pos] <= '9') {
        const uint64_t digit = static_cast<uint64_t>(text[*pos] - '0');
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
        ++*pos;
    }
    *value = result;
    return *pos > start;
}

}  // namespace

size_t formatCaptureIndexLine(uint64_t offset, uint64_t milliseconds, char* out)
{
    size_t length = writeDecimal(offset, out);
    out[length++] = ' ';
    length += writeDecimal(milliseconds, out + length);
    out[length++] = '\n';
    return length;
}

size_t parseCaptureIndex(const char* text, size_t length, CaptureIndexEntry* entries,
                         size_t capacity, bool* headerOk)
{
    const size_t headerLength = sizeof kCaptureIndexHeader - 1;
    *headerOk = length >= headerLength && std::memcmp(text, kCaptureIndexHeader, headerLength) == 0;
    if (!*headerOk)
        return 0;
    size_t pos = headerLength;
    size_t count = 0;
    while (pos < length && count < capacity) {
        CaptureIndexEntry entry;
        if (!readDecimal(text, length, &pos, &entry.offset) || pos >= length || text[pos] != ' ')
            break;
        ++pos;
        if (!readDecimal(text, length, &pos, &entry.milliseconds) || pos >= length)
            break;
        if (text[pos] == '\r' && pos + 1 < length)
            ++pos;  // an index that went through a text-mode copy
        if (text[pos] != '\n')
            break;
        ++pos;
        if (count > 0 && (entry.offset < entries[count - 1].offset ||
                          entry.milliseconds < entries[count - 1].milliseconds))
            break;
        entries[count++] = entry;
    }
    return count;
}
