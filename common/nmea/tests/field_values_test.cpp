#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field_values.h"

namespace {

struct DecimalCase {
    const char* text;
    bool present;
    double value;
    uint64_t digits;
    int scale;
};

const std::vector<DecimalCase> kDecimals = {
    {"4807.038", true, 4807.038, 4807038, 3},
    {"01131.00024", true, 1131.00024, 113100024, 5},  // every digit kept
    {"-12.5", true, -12.5, 125, 1},
    {"+3", true, 3.0, 3, 0},
    {".5", true, 0.5, 5, 1},
    {"7.", true, 7.0, 7, 0},
    // More digits than are held exactly: the value still takes them all.
    {"1.0123456789012345678", true, 1.0123456789012345678, 101234567890123456, 17},
    {"", false, 0, 0, 0},
    {"x", false, 0, 0, 0},
    {"12a", false, 0, 0, 0},
    {"1.2.3", false, 0, 0, 0},
    {"-", false, 0, 0, 0},
    {".", false, 0, 0, 0},
    {" 1", false, 0, 0, 0},
    {"1e3", false, 0, 0, 0},
    {"inf", false, 0, 0, 0},
};

TEST(NmeaFieldValues, DecimalKeepsValueAndScaleOrIsAbsent)
{
    for (const DecimalCase& c : kDecimals) {
        NmeaDecimal d;
        d.value = -99.0;
        const bool got = readNmeaDecimal(c.text, std::strlen(c.text), d);
        EXPECT_EQ(got, c.present) << c.text;
        if (!got || !c.present) {
            EXPECT_EQ(d.value, -99.0) << c.text << ": an absent value leaves the output";
            continue;
        }
        EXPECT_EQ(d.value, c.value) << c.text;
        EXPECT_EQ(d.digits, c.digits) << c.text;
        EXPECT_EQ(d.scale, c.scale) << c.text;
    }
}

TEST(NmeaFieldValues, LongMantissaIsStillCorrectlyRounded)
{
    NmeaDecimal d;
    const std::string text = "123456789.123456789";
    ASSERT_TRUE(readNmeaDecimal(text.data(), text.size(), d));
    EXPECT_EQ(d.value, 123456789.123456789);
    EXPECT_EQ(d.scale, 9);
}

struct IntegerCase {
    const char* text;
    bool present;
    int32_t value;
};

const std::vector<IntegerCase> kIntegers = {
    {"08", true, 8},
    {"-5", true, -5},
    {"+7", true, 7},
    {"2147483647", true, INT32_MAX},
    {"-2147483648", true, INT32_MIN},
    {"2147483648", false, 0},
    {"99999999999999999999", false, 0},
    {"x", false, 0},
    {"1x", false, 0},
    {"1.0", false, 0},
    {"", false, 0},
    {"-", false, 0},
};

TEST(NmeaFieldValues, IntegerRejectsAnythingButDigits)
{
    for (const IntegerCase& c : kIntegers) {
        int32_t v = 1234;
        EXPECT_EQ(readNmeaInteger(c.text, std::strlen(c.text), v), c.present) << c.text;
        EXPECT_EQ(v, c.present ? c.value : 1234) << c.text;
    }
}

TEST(NmeaFieldValues, CharAndHexDigit)
{
    char c = 0;
    EXPECT_TRUE(readNmeaChar("A", 1, c));
    EXPECT_EQ(c, 'A');
    EXPECT_FALSE(readNmeaChar("AB", 2, c));
    EXPECT_FALSE(readNmeaChar("", 0, c));
    uint8_t h = 0;
    const std::vector<std::pair<const char*, int>> hex = {
        {"0", 0}, {"9", 9}, {"A", 10}, {"f", 15}, {"G", -1}, {"10", -1}, {"", -1}};
    for (const auto& [text, value] : hex) {
        h = 99;
        EXPECT_EQ(readNmeaHexDigit(text, std::strlen(text), h), value >= 0) << text;
        EXPECT_EQ(h, value >= 0 ? value : 99) << text;
    }
}

struct TimeCase {
    const char* text;
    bool present;
    int hours, minutes;
    double seconds;
    uint64_t fraction;
    int fractionDigits;
};

const std::vector<TimeCase> kTimes = {
    {"081320.00", true, 8, 13, 20.0, 0, 2},
    {"235960.123", true, 23, 59, 60.123, 123, 3},
    {"101500", true, 10, 15, 0.0, 0, 0},
    {"101500.5", true, 10, 15, 0.5, 5, 1},
    {"101500.123456789012", true, 10, 15, 0.123456789012, 123456789012, 12},
    {"101500.1234567890123", true, 10, 15, 0.1234567890123, 1234567890123, 13},
    {"101560.999", true, 10, 15, 60.999, 999, 3},  // a leap second
    {"241500", false, 0, 0, 0, 0, 0},
    {"106000", false, 0, 0, 0, 0, 0},
    {"101561", false, 0, 0, 0, 0, 0},
    {"10150", false, 0, 0, 0, 0, 0},
    {"1015x0", false, 0, 0, 0, 0, 0},
    {"10152.", false, 0, 0, 0, 0, 0},
    {"101520,5", false, 0, 0, 0, 0, 0},
    {"x01500", false, 0, 0, 0, 0, 0},
};

TEST(NmeaFieldValues, TimeOfDay)
{
    for (const TimeCase& c : kTimes) {
        NmeaFieldTime t;
        t.hours = 77;
        EXPECT_EQ(readNmeaTime(c.text, std::strlen(c.text), t), c.present) << c.text;
        if (!c.present) {
            EXPECT_EQ(t.hours, 77) << c.text;
            continue;
        }
        EXPECT_EQ(t.hours, c.hours) << c.text;
        EXPECT_EQ(t.minutes, c.minutes) << c.text;
        EXPECT_EQ(t.seconds, c.seconds) << c.text;
        EXPECT_EQ(t.fraction, c.fraction) << c.text;
        EXPECT_EQ(t.fractionDigits, c.fractionDigits) << c.text;
    }
}

TEST(NmeaFieldValues, Date)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"241226", true},  {"010100", true}, {"321226", false},  {"241326", false},
        {"001226", false}, {"24122", false}, {"2412260", false}, {"24x226", false}};
    for (const auto& [text, present] : cases) {
        NmeaFieldDate d;
        EXPECT_EQ(readNmeaDate(text, std::strlen(text), d), present) << text;
    }
    NmeaFieldDate d;
    ASSERT_TRUE(readNmeaDate("241226", 6, d));
    EXPECT_EQ(d.day, 24);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.year, 26);
}

struct CoordinateCase {
    const char* text;
    const char* hemisphere;
    bool latitude;
    bool present;
    double degrees;
};

const std::vector<CoordinateCase> kCoordinates = {
    {"4807.038", "N", true, true, 48.0 + 7.038 / 60.0},
    {"4807.038", "S", true, true, -(48.0 + 7.038 / 60.0)},
    {"01131.00024", "E", false, true, 11.0 + 31.00024 / 60.0},
    {"01131.00024", "W", false, true, -(11.0 + 31.00024 / 60.0)},
    {"9000.000", "N", true, true, 90.0},
    {"9000.001", "N", true, false, 0},
    {"18100.000", "E", false, false, 0},
    {"4860.000", "N", true, false, 0},  // 60 minutes
    {"4807.038", "E", true, false, 0},  // a longitude's hemisphere
    {"4807.038", "", true, false, 0},
    {"48x7.038", "N", true, false, 0},
    {"-4807.038", "N", true, false, 0},
};

TEST(NmeaFieldValues, CoordinateToFullPrecision)
{
    for (const CoordinateCase& c : kCoordinates) {
        NmeaCoordinate out;
        const size_t n = std::strlen(c.text), h = std::strlen(c.hemisphere);
        const bool got = c.latitude ? readNmeaLatitude(c.text, n, c.hemisphere, h, out)
                                    : readNmeaLongitude(c.text, n, c.hemisphere, h, out);
        EXPECT_EQ(got, c.present) << c.text << c.hemisphere;
        if (got && c.present) {
            EXPECT_NEAR(out.degrees, c.degrees, 1e-12) << c.text;
            EXPECT_EQ(out.hemisphere, c.hemisphere[0]);
        }
    }
    // The last digit of an RTK longitude is 1/60 * 1e-5 degree (about 2 cm at the equator):
    // it must still tell two positions apart.
    NmeaCoordinate a, b;
    ASSERT_TRUE(readNmeaLongitude("01131.00024", 11, "E", 1, a));
    ASSERT_TRUE(readNmeaLongitude("01131.00025", 11, "E", 1, b));
    EXPECT_NEAR(b.degrees - a.degrees, 1e-5 / 60.0, 1e-12);
    EXPECT_EQ(a.ddmm.value, 1131.00024);
}

}  // namespace
