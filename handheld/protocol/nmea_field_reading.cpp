#include "nmea_field_reading.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitValue(char c)
{
    return static_cast<unsigned char>(c) - '0';
}

}  // namespace

double readFloating(const char* text)
{
    while (isBlank(*text)) {
        ++text;
    }
    // Find the extent of the decimal number ourselves so the library conversion never sees the
    // special forms it would otherwise accept.
    size_t end = 0;
    if (text[end] == '+' || text[end] == '-') {
        ++end;
    }
    size_t digits = 0;
    while (isDigit(text[end])) {
        ++end;
        ++digits;
    }
    if (text[end] == '.') {
        ++end;
        while (isDigit(text[end])) {
            ++end;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    if (text[end] == 'e' || text[end] == 'E') {
        size_t exponent = end + 1;
        if (text[exponent] == '+' || text[exponent] == '-') {
            ++exponent;
        }
        if (isDigit(text[exponent])) {
            while (isDigit(text[exponent])) {
                ++exponent;
            }
            end = exponent;
        }
    }
    char number[256];
    const size_t taken = end < sizeof number - 1 ? end : sizeof number - 1;
    std::memcpy(number, text, taken);
    number[taken] = '\0';
    return std::strtod(number, nullptr);
}

int64_t readInteger(const char* text)
{
    while (isBlank(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    constexpr int64_t kSaturation = INT64_C(1) << 62;
    int64_t value = 0;
    while (isDigit(*text)) {
        // Held at the saturation value before the step could leave the 64-bit range.
        const int digit = digitValue(*text);
        value = value > (kSaturation - digit) / 10 ? kSaturation : value * 10 + digit;
        ++text;
    }
    return negative ? -value : value;
}

UtcTimeOfDay readTimeOfDay(const char* text)
{
    UtcTimeOfDay time;
    const size_t length = std::strlen(text);
    // hhmmss.sss as SiRF receivers write it, and plain hhmmss, which other receivers send:
    // reading the latter as midnight would show a plainly wrong time.
    const bool wholeSeconds = length == 6;
    if (!wholeSeconds && (length < 7 || text[6] != '.')) {
        return time;
    }
    auto digitAt = [&](size_t index) {
        return index < length ? digitValue(text[index]) : 0;
    };
    time.hours = static_cast<uint8_t>(digitAt(0) * 10 + digitAt(1));
    time.minutes = static_cast<uint8_t>(digitAt(2) * 10 + digitAt(3));
    double seconds = digitAt(4) * 10 + digitAt(5);
    seconds += 0.1 * digitAt(7);
    seconds += 0.01 * digitAt(8);
    seconds += 0.001 * digitAt(9);
    time.seconds = seconds;
    return time;
}

void readDate(const char* text, uint8_t& year, uint8_t& month, uint8_t& day)
{
    if (std::strlen(text) < 6) {
        return;
    }
    day = static_cast<uint8_t>(digitValue(text[0]) * 10 + digitValue(text[1]));
    month = static_cast<uint8_t>(digitValue(text[2]) * 10 + digitValue(text[3]));
    year = static_cast<uint8_t>(digitValue(text[4]) * 10 + digitValue(text[5]));
}
