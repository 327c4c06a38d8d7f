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

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
constexpr uint64_t kLargestExactMantissa = UINT64_C(1) << 53;

// The library's conversion of text[0..length): correctly rounded, but slow.
double convertWithLibrary(const char* text, size_t length)
{
    char number[256];
    const size_t taken = length < sizeof number - 1 ? length : sizeof number - 1;
    std::memcpy(number, text, taken);
    number[taken] = '\0';
    return std::strtod(number, nullptr);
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
    bool negative = false;
    if (text[end] == '+' || text[end] == '-') {
        negative = text[end] == '-';
        ++end;
    }
    // Receivers write a few digits with a point; those are collected as an integer, and when
    // it and the power of ten are both exact doubles, one division gives the correctly
    // rounded value, the same the library gives. Anything else goes to the library.
    size_t digits = 0;
    uint64_t mantissa = 0;
    int fractionDigits = 0;
    while (isDigit(text[end])) {
        if (digits < 19) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(digitValue(text[end]));
        }
        ++end;
        ++digits;
    }
    if (text[end] == '.') {
        ++end;
        while (isDigit(text[end])) {
            if (digits < 19) {
                mantissa = mantissa * 10 + static_cast<uint64_t>(digitValue(text[end]));
            }
            ++end;
            ++digits;
            ++fractionDigits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    bool hasExponent = false;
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
            hasExponent = true;
        }
    }
    if (hasExponent || digits >= 19 || mantissa > kLargestExactMantissa ||
        fractionDigits > kLargestExactPower) {
        return convertWithLibrary(text, end);
    }
    const double value = static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits];
    return negative ? -value : value;
}

int64_t readIntegerInFull(const char* text)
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
    // Below this, one more digit cannot reach the saturation value.
    constexpr int64_t kSafe = kSaturation / 10 - 1;
    int64_t value = 0;
    while (isDigit(*text)) {
        const int digit = digitValue(*text);
        if (value <= kSafe) {
            value = value * 10 + digit;
        } else {
            // Held at the saturation value before the step could leave the 64-bit range.
            value = value > (kSaturation - digit) / 10 ? kSaturation : value * 10 + digit;
        }
        ++text;
    }
    return negative ? -value : value;
}

NmeaTimeOfDay readNmeaTimeOfDay(const char* text)
{
    NmeaTimeOfDay time;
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
