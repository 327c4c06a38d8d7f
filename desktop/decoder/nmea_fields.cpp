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

const char* skipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

double decimalToReal(const char* text)
{
    const char* p = skipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // from_chars would also take "inf" and "nan"; only plain decimal text is a number here.
    if (!isDigit(p[0]) && !(p[0] == '.' && isDigit(p[1])))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

int32_t decimalToInteger(const char* text)
{
    const char* p = skipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Unsigned arithmetic wraps instead of overflowing; members keep only their low bits.
    uint32_t value = 0;
    for (; isDigit(*p); ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

namespace {

// 10 * first + second - 528 is the two-digit value for digits ('0' * 11 == 528); other
// characters give whatever that makes, in 8 bits.
uint8_t twoCharacterValue(const char* text)
{
    return static_cast<uint8_t>(10 * static_cast<unsigned char>(text[0]) +
                                static_cast<unsigned char>(text[1]) - 528);
}

}  // namespace

bool readTimeOfDay(const char* text, UtcTimeOfDay& time)
{
    if (std::strlen(text) < 6)
        return false;
    time.hours = twoCharacterValue(text);
    time.minutes = twoCharacterValue(text + 2);
    time.seconds = decimalToReal(text + 4);
    return true;
}

bool readDate(const char* text, NmeaDate& date)
{
    if (std::strlen(text) < 6)
        return false;
    date.day = twoCharacterValue(text);
    date.month = twoCharacterValue(text + 2);
    date.year = static_cast<uint16_t>(decimalToInteger(text + 4));
    return true;
}

void NmeaLineFields::index(const char* text)
{
    line = text;
    fieldCount = 1;
    starts[0] = 0;
    bool ended = false;
    int i = 0;
    for (; text[i] != '\0' && i < kNmeaLineFieldLimit - 1; ++i) {
        const char c = text[i];
        if (c == ',') {
            if (!ended) {
                ends[fieldCount - 1] = static_cast<uint8_t>(i);
                stopper[fieldCount - 1] = ',';
            }
            if (fieldCount == kNmeaLineFieldLimit)
                return;  // cannot happen for a line within the limit
            starts[fieldCount] = static_cast<uint8_t>(i + 1);
            ++fieldCount;
            ended = false;
        } else if (c == '*' && !ended) {
            ends[fieldCount - 1] = static_cast<uint8_t>(i);
            stopper[fieldCount - 1] = '*';
            ended = true;
        }
    }
    if (!ended) {
        ends[fieldCount - 1] = static_cast<uint8_t>(i);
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
