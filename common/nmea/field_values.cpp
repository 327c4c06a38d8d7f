#include "field_values.h"

#include <charconv>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactMantissa = UINT64_C(1) << 53;

constexpr uint64_t kDecimalPowers[] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000,
                                       100000000000,
                                       1000000000000,
                                       10000000000000,
                                       100000000000000,
                                       1000000000000000,
                                       10000000000000000,
                                       100000000000000000,
                                       1000000000000000000};

}  // namespace

bool readNmeaDecimal(const char* text, size_t length, NmeaDecimal& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t numberStart = i;
    // Whole digits, then a point and the fraction's; past the digits held exactly only the
    // value takes the rest.
    uint64_t digits = 0;
    int count = 0, scale = 0;
    for (; i < length; ++i) {
        const uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(text[i]) - '0');
        if (digit > 9)
            break;
        if (++count <= kNmeaDecimalDigits)
            digits = digits * 10 + digit;
    }
    if (i < length) {
        if (text[i] != '.')
            return false;
        for (++i; i < length; ++i) {
            const uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(text[i]) - '0');
            if (digit > 9)
                return false;
            if (++count <= kNmeaDecimalDigits) {
                digits = digits * 10 + digit;
                ++scale;
            }
        }
    }
    if (count == 0)
        return false;
    double value;
    if (count <= kNmeaDecimalDigits && digits <= kExactMantissa) {
        // An exact integer over an exact power of ten: one correctly rounded division.
        value = static_cast<double>(digits) / kPowersOfTen[scale];
    } else {
        // Longer than a double holds exactly: the library rounds it correctly.
        value = 0.0;
        std::from_chars(text + numberStart, text + length, value, std::chars_format::fixed);
    }
    out.value = negative ? -value : value;
    out.digits = digits;
    out.scale = static_cast<uint8_t>(scale);
    out.negative = negative;
    return true;
}

bool readNmeaIntegerInFull(const char* text, size_t length, int32_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == length)
        return false;
    int64_t value = 0;
    for (; i < length; ++i) {
        if (!isDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
        if (value > INT64_C(2147483648))
            return false;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool readNmeaChar(const char* text, size_t length, char& out)
{
    if (length != 1)
        return false;
    out = text[0];
    return true;
}

bool readNmeaHexDigit(const char* text, size_t length, uint8_t& out)
{
    if (length != 1)
        return false;
    const char c = text[0];
    if (isDigit(c))
        out = static_cast<uint8_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
        out = static_cast<uint8_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
        out = static_cast<uint8_t>(c - 'a' + 10);
    else
        return false;
    return true;
}

namespace {

bool twoDigits(const char* text, uint8_t& out)
{
    if (!isDigit(text[0]) || !isDigit(text[1]))
        return false;
    out = static_cast<uint8_t>((text[0] - '0') * 10 + (text[1] - '0'));
    return true;
}

}  // namespace

bool readNmeaTime(const char* text, size_t length, NmeaFieldTime& out)
{
    if (length < 6 || (length > 6 && text[6] != '.'))
        return false;
    NmeaFieldTime time;
    uint8_t seconds = 0;
    if (!twoDigits(text, time.hours) || !twoDigits(text + 2, time.minutes) ||
        !twoDigits(text + 4, seconds) || time.hours > 23 || time.minutes > 59 || seconds > 60)
        return false;
    const size_t fractionDigits = length > 7 ? length - 7 : 0;
    if (fractionDigits > 12) {
        // More than any receiver sends: the general reading keeps what it can.
        NmeaDecimal value;
        if (!readNmeaDecimal(text + 4, length - 4, value) || value.negative || value.value >= 61.0)
            return false;
        time.seconds = value.value;
        time.fractionDigits = value.scale;
        time.fraction = value.digits % kDecimalPowers[value.scale];
        out = time;
        return true;
    }
    uint64_t fraction = 0;
    for (size_t i = 7; i < length; ++i) {
        const uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(text[i]) - '0');
        if (digit > 9)
            return false;
        fraction = fraction * 10 + digit;
    }
    // ss.sss as one exact integer over an exact power of ten: correctly rounded.
    const uint64_t all = seconds * kDecimalPowers[fractionDigits] + fraction;
    time.seconds = static_cast<double>(all) / kPowersOfTen[fractionDigits];
    time.fraction = fraction;
    time.fractionDigits = static_cast<uint8_t>(fractionDigits);
    out = time;
    return true;
}

bool readNmeaDate(const char* text, size_t length, NmeaFieldDate& out)
{
    NmeaFieldDate date;
    if (length != 6 || !twoDigits(text, date.day) || !twoDigits(text + 2, date.month) ||
        !twoDigits(text + 4, date.year))
        return false;
    if (date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12)
        return false;
    out = date;
    return true;
}

namespace {

bool readCoordinate(const char* text, size_t length, const char* hemisphere,
                    size_t hemisphereLength, char positive, char negative, double limit,
                    NmeaCoordinate& out)
{
    NmeaCoordinate c;
    if (!readNmeaDecimal(text, length, c.ddmm) || c.ddmm.negative ||
        !readNmeaChar(hemisphere, hemisphereLength, c.hemisphere) ||
        (c.hemisphere != positive && c.hemisphere != negative))
        return false;
    // Whole degrees and the minutes in units of 10^-scale, both exact integers.
    const uint64_t unit = kDecimalPowers[c.ddmm.scale];
    const uint64_t degrees = c.ddmm.digits / (100 * unit);
    const uint64_t minuteUnits = c.ddmm.digits % (100 * unit);
    if (minuteUnits >= 60 * unit)
        return false;
    const double value = static_cast<double>(degrees) +
                         static_cast<double>(minuteUnits) / (60.0 * static_cast<double>(unit));
    if (value > limit)
        return false;
    c.degrees = c.hemisphere == negative ? -value : value;
    out = c;
    return true;
}

}  // namespace

bool readNmeaLatitude(const char* text, size_t length, const char* hemisphere,
                      size_t hemisphereLength, NmeaCoordinate& out)
{
    return readCoordinate(text, length, hemisphere, hemisphereLength, 'N', 'S', 90.0, out);
}

bool readNmeaLongitude(const char* text, size_t length, const char* hemisphere,
                       size_t hemisphereLength, NmeaCoordinate& out)
{
    return readCoordinate(text, length, hemisphere, hemisphereLength, 'E', 'W', 180.0, out);
}
