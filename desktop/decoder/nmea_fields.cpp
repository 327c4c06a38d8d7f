#include "nmea_fields.h"

#include <charconv>
#include <cstring>

bool readField(const char* line, int32_t index, char (&out)[kNmeaFieldSize])
{
    out[0] = '\0';
    const char* p = line;
    for (int32_t commas = 0; commas < index; ++p) {
        if (*p == '\0')
            return false;
        if (*p == ',')
            ++commas;
    }
    if (*p == ',')
        return false;
    int length = 0;
    for (; *p != ',' && *p != '*' && *p != '\0'; ++p) {
        // Keep scanning past a cut so the stop character is still judged.
        if (length < kNmeaFieldSize - 1)
            out[length++] = *p;
    }
    if (*p == '\0' || (length == 0 && *p == '*')) {
        out[0] = '\0';
        return false;
    }
    out[length] = '\0';
    return true;
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

double decimalToReal(const char* text, size_t length)
{
    const char* p = text;
    const char* const end = text + length;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // from_chars would also take "inf" and "nan"; only plain decimal text is a number here.
    if (p == end || (!isDigit(p[0]) && !(p[0] == '.' && p + 1 < end && isDigit(p[1]))))
        return 0.0;
    // Most fields are short plain decimals ("4807.038"): digits as an exact integer divided
    // by an exact power of ten is the correctly rounded value, as from_chars gives it.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t digits = 0;
    int digitCount = 0, fractionDigits = 0;
    const char* q = p;
    for (; q < end && isDigit(*q); ++q, ++digitCount)
        digits = digits * 10 + static_cast<uint64_t>(*q - '0');
    if (q < end && *q == '.') {
        for (++q; q < end && isDigit(*q); ++q, ++digitCount, ++fractionDigits)
            digits = digits * 10 + static_cast<uint64_t>(*q - '0');
    }
    if (digitCount <= 15 && (q == end || (*q != 'e' && *q != 'E'))) {
        const double value = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
        return negative ? -value : value;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

int32_t decimalToInteger(const char* text, size_t length)
{
    const char* p = text;
    const char* const end = text + length;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Unsigned arithmetic wraps instead of overflowing; members keep only their low bits.
    uint32_t value = 0;
    for (; p < end && isDigit(*p); ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

double decimalToReal(const char* text)
{
    return decimalToReal(text, std::strlen(text));
}

int32_t decimalToInteger(const char* text)
{
    return decimalToInteger(text, std::strlen(text));
}

namespace {

// 10 * first + second - 528 is the two-digit value for digits ('0' * 11 == 528); other
// characters give whatever that makes, in 8 bits.
uint8_t twoCharacterValue(const char* text)
{
    return static_cast<uint8_t>(10 * static_cast<unsigned char>(text[0]) +
                                static_cast<unsigned char>(text[1]) - 528);
}

bool timeOfDayOf(const char* text, size_t length, UtcTimeOfDay& time)
{
    if (length < 6)
        return false;
    time.hours = twoCharacterValue(text);
    time.minutes = twoCharacterValue(text + 2);
    time.seconds = decimalToReal(text + 4, length - 4);
    return true;
}

bool dateOf(const char* text, size_t length, NmeaDate& date)
{
    if (length < 6)
        return false;
    date.day = twoCharacterValue(text);
    date.month = twoCharacterValue(text + 2);
    date.year = static_cast<uint16_t>(decimalToInteger(text + 4, length - 4));
    return true;
}

}  // namespace

bool readTimeOfDay(const char* text, UtcTimeOfDay& time)
{
    return timeOfDayOf(text, std::strlen(text), time);
}

bool readDate(const char* text, NmeaDate& date)
{
    return dateOf(text, std::strlen(text), date);
}

void NmeaLineFields::index(const char* text)
{
    size_t length = 0;
    while (length < kNmeaLineFieldLimit - 1 && text[length] != '\0')
        ++length;
    index(text, length);
}

namespace {

// Bit 7 of each byte of the result is set where `word` holds `c`, and nowhere else.
uint64_t bytesEqual(uint64_t word, char c)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t x = word ^ (0x0101010101010101ull * static_cast<uint8_t>(c));
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

}  // namespace

void NmeaLineFields::index(const char* text, size_t length)
{
    if (length > kNmeaLineFieldLimit - 1)
        length = kNmeaLineFieldLimit - 1;
    line = text;
    fieldCount = 1;
    starts[0] = 0;
    bool ended = false;
    // Eight bytes at a time, the separators found as a bit mask: fields are short.
    for (size_t base = 0; base < length; base += 8) {
        uint64_t word = 0;
        const size_t n = length - base < 8 ? length - base : 8;
        std::memcpy(&word, text + base, n);  // the bytes past the line read as 0
        uint64_t separators = bytesEqual(word, ',') | bytesEqual(word, '*');
        while (separators != 0) {
            const size_t i = base + static_cast<size_t>(__builtin_ctzll(separators)) / 8;
            separators &= separators - 1;
            if (text[i] == ',') {
                if (!ended) {
                    ends[fieldCount - 1] = static_cast<uint8_t>(i);
                    stopper[fieldCount - 1] = ',';
                }
                starts[fieldCount] = static_cast<uint8_t>(i + 1);
                ++fieldCount;
                ended = false;
            } else if (!ended) {
                ends[fieldCount - 1] = static_cast<uint8_t>(i);
                stopper[fieldCount - 1] = '*';
                ended = true;
            }
        }
    }
    if (!ended) {
        ends[fieldCount - 1] = static_cast<uint8_t>(length);
        stopper[fieldCount - 1] = '\0';
    }
}

bool NmeaLineFields::read(int32_t index, char (&out)[kNmeaFieldSize]) const
{
    if (!readable(index)) {
        out[0] = '\0';
        return false;
    }
    size_t n = static_cast<size_t>(ends[index] - starts[index]);
    if (n > kNmeaFieldSize - 1)
        n = kNmeaFieldSize - 1;
    std::memcpy(out, line + starts[index], n);
    out[n] = '\0';
    return true;
}

size_t NmeaLineFields::length(int32_t index) const
{
    return readable(index) ? static_cast<size_t>(ends[index] - starts[index]) : 0;
}

const char* NmeaLineFields::text(int32_t index) const
{
    return readable(index) ? line + starts[index] : nullptr;
}

bool NmeaLineFields::real(int32_t index, double& value) const
{
    if (!readable(index))
        return false;
    value = decimalToReal(line + starts[index], readLength(index));
    return true;
}

bool NmeaLineFields::integer(int32_t index, int32_t& value) const
{
    if (!readable(index))
        return false;
    value = decimalToInteger(line + starts[index], readLength(index));
    return true;
}

bool NmeaLineFields::timeOfDay(int32_t index, UtcTimeOfDay& value) const
{
    return readable(index) && timeOfDayOf(line + starts[index], readLength(index), value);
}

bool NmeaLineFields::date(int32_t index, NmeaDate& value) const
{
    return readable(index) && dateOf(line + starts[index], readLength(index), value);
}
