// The field reader and the text-to-number conversions every parser relies on.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "nmea_fields.h"
#include "record_printing.h"

namespace {

struct FieldCase {
    const char* line;
    int32_t index;
    bool present;
    const char* text;
};

// A field exists when enough commas precede it, is not empty, and is ended by "," or "*".
TEST(FieldReaderTest, ReadsTheNthCommaSeparatedField)
{
    const char* gga = "$GPGGA,123519,4807.038,N*47\r\n";
    const std::vector<FieldCase> cases = {
        {gga, 0, true, "$GPGGA"},
        {gga, 1, true, "123519"},
        {gga, 2, true, "4807.038"},
        {gga, 3, true, "N"},
        {gga, 4, false, ""},
        {gga, 40, false, ""},
        {"$A,,B*00\r\n", 1, false, ""},
        {"$A,,B*00\r\n", 2, true, "B"},
        {"$A,B,*00\r\n", 2, false, ""},
        {"$A,B,C\r\n", 1, true, "B"},
        {"$A,B,C\r\n", 2, false, ""},  // runs into the line end without "*"
        {"$A,1234567890123*00\r\n", 1, true, "1234567890123"},
        {"$A,123456789012345*00\r\n", 1, true, "123456789012345"},
        {"$A,1234567890123456,X*00\r\n", 1, true, "123456789012345"},  // cut to 15
        {"$A,1234567890123456,X*00\r\n", 2, true, "X"},
        {"$A,12345678901234567890123456789012345678901234567890*00\r\n", 1, true,
         "123456789012345"},
        {"$A,12345678901234567890\r\n", 1, false, ""},  // cut, and no "*" either
    };
    for (const FieldCase& c : cases) {
        // The guard after the buffer shows that nothing is written past its 16 bytes.
        struct {
            char field[kNmeaFieldSize];
            char guard[8];
        } out;
        std::memset(&out, '#', sizeof out);
        EXPECT_EQ(readField(c.line, c.index, out.field), c.present) << c.line << " #" << c.index;
        EXPECT_STREQ(out.field, c.text) << c.line << " #" << c.index;
        EXPECT_EQ(std::string(out.guard, sizeof out.guard), std::string(8, '#')) << c.line;
    }
}

struct RealCase {
    const char* text;
    double value;
};

TEST(NumberConversionTest, RealsArePlainDecimalText)
{
    const std::vector<RealCase> cases = {
        {"4807.038", 4807.038},
        {"01131.000", 1131.0},
        {"  -1.5", -1.5},
        {"+2", 2.0},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {"12abc", 12.0},
        {"3.25.7", 3.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0.25", -0.25},
        {"1e", 1.0},
        {"", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x1A", 0.0},
        {"+-3", 0.0},
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(decimalToReal(c.text), c.value) << '"' << c.text << '"';
}

struct IntegerCase {
    const char* text;
    int32_t value;
};

TEST(NumberConversionTest, IntegersTakeTheLeadingDigits)
{
    const std::vector<IntegerCase> cases = {
        {"08", 8},   {"-05", -5},      {"+7", 7}, {" 42", 42}, {"12.7", 12},
        {"0000", 0}, {"65537", 65537}, {"x1", 0}, {"", 0},     {"-", 0},
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(decimalToInteger(c.text), c.value) << '"' << c.text << '"';
}

// A user's locale with a decimal comma must not change how receiver text is read.
TEST(NumberConversionTest, IgnoresTheUsersLocale)
{
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE", "German_Germany.1252", "German",
                                  "fr_FR.UTF-8"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const bool commaLocale = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    const double latitude = decimalToReal("4807.038");
    const double seconds = decimalToReal("19.5");
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(commaLocale) << chosen;
    EXPECT_EQ(latitude, 4807.038);
    EXPECT_EQ(seconds, 19.5);
}

struct TimeCase {
    const char* text;
    bool read;
    UtcTimeOfDay time;
};

TEST(TimeOfDayReaderTest, ReadsHhmmssWithFraction)
{
    const UtcTimeOfDay untouched{7, 7, 7.0};
    const std::vector<TimeCase> cases = {
        {"123519", true, {12, 35, 19.0}},
        {"123519.50", true, {12, 35, 19.5}},
        {"000000.000", true, {0, 0, 0.0}},
        {"235959.999", true, {23, 59, 59.999}},
        {"1235", false, untouched},
        {"12351", false, untouched},
        {"", false, untouched},
    };
    for (const TimeCase& c : cases) {
        UtcTimeOfDay time = untouched;
        EXPECT_EQ(readTimeOfDay(c.text, time), c.read) << c.text;
        EXPECT_EQ(time, c.time) << c.text;
    }
}

struct DateCase {
    const char* text;
    bool read;
    NmeaDate date;
};

TEST(DateReaderTest, ReadsDdmmAndTheYearAsWritten)
{
    const NmeaDate untouched{7, 7, 7};
    const std::vector<DateCase> cases = {
        {"230409", true, {9, 4, 23}},     {"311299", true, {99, 12, 31}},
        {"01012026", true, {2026, 1, 1}}, {"2304", false, untouched},
        {"", false, untouched},
    };
    for (const DateCase& c : cases) {
        NmeaDate date = untouched;
        EXPECT_EQ(readDate(c.text, date), c.read) << c.text;
        EXPECT_EQ(date, c.date) << c.text;
    }
}

}  // namespace

namespace {

// The indexed fields of a line give exactly what the field reader gives, field by field,
// for well-formed and damaged lines alike; the typed reads give what the conversions give.
TEST(LineFieldsTest, AgreeWithTheFieldReaderOnEveryField)
{
    const std::vector<std::string> lines = {
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
        "$A,,B*00\r\n",
        "$A,B,*00\r\n",
        "$A,B,C\r\n",
        "$A,1*2,3*\r\n",
        "$A*,,*,x,*\r\n",
        "$A,1234567890123456,X*00\r\n",
        "$A,12345678901234567890\r\n",
        ",,,,,",
        "",
        "*",
        "$GPRMC,  12.5e1,-3,+4.25,.5,5.,x1,0x10,1e,-,.,123456.789012345678*00\r\n",
        "$GPGSV,1,1,01,07,45,180,200,1*00\r\n",
        std::string("$") + std::string(150, ',') + "*\r\n",
        "$GPZDA,1235,123456,12345678901234567,ab.cd*00\r\n",
    };
    for (const std::string& line : lines) {
        NmeaLineFields fields;
        fields.index(line.c_str());
        NmeaLineFields measured;
        measured.index(line.c_str(), line.size());
        for (int32_t i = 0; i < 200; ++i) {
            char expected[kNmeaFieldSize], actual[kNmeaFieldSize], viaLength[kNmeaFieldSize];
            const bool present = readField(line.c_str(), i, expected);
            ASSERT_EQ(fields.read(i, actual), present) << line << " #" << i;
            ASSERT_EQ(measured.read(i, viaLength), present) << line << " #" << i;
            EXPECT_STREQ(actual, expected) << line << " #" << i;
            EXPECT_STREQ(viaLength, expected) << line << " #" << i;
            EXPECT_EQ(fields.text(i) != nullptr, present) << line << " #" << i;
            if (!present) {
                EXPECT_EQ(fields.length(i), 0u) << line << " #" << i;
                continue;
            }
            EXPECT_GE(fields.length(i), std::strlen(expected)) << line << " #" << i;
            double real = -1;
            int32_t integer = -1;
            ASSERT_TRUE(fields.real(i, real));
            ASSERT_TRUE(fields.integer(i, integer));
            EXPECT_EQ(real, decimalToReal(expected)) << line << " #" << i;
            EXPECT_EQ(integer, decimalToInteger(expected)) << line << " #" << i;
            UtcTimeOfDay time{}, reference{};
            EXPECT_EQ(fields.timeOfDay(i, time), readTimeOfDay(expected, reference));
            EXPECT_EQ(time, reference) << line << " #" << i;
            NmeaDate date{}, referenceDate{};
            EXPECT_EQ(fields.date(i, date), readDate(expected, referenceDate));
            EXPECT_EQ(date, referenceDate) << line << " #" << i;
        }
    }
}

// The plain-decimal fast path must round exactly as the general conversion does.
TEST(LineFieldsTest, PlainDecimalsRoundLikeTheGeneralConversion)
{
    const std::vector<const char*> texts = {"0.1",
                                            "0.3",
                                            "4807.038",
                                            "01131.000",
                                            "5223.4409999",
                                            "999999999999999",
                                            "0.000000000000001",
                                            "123456.789012345",
                                            "1.02",
                                            "46.9",
                                            "12.6",
                                            "0.78",
                                            ".5",
                                            "-0.0",
                                            "9007199254740993",
                                            "1234567890123456"};
    for (const char* text : texts) {
        double reference = 0;
        const char* p = text;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        std::from_chars(p, p + std::strlen(p), reference, std::chars_format::general);
        if (negative)
            reference = -reference;
        EXPECT_EQ(decimalToReal(text), reference) << text;
        EXPECT_EQ(std::signbit(decimalToReal(text)), std::signbit(reference)) << text;
    }
}

}  // namespace
