// The quick number readers against the library: every field text must give exactly the value
// the slow, correctly rounded conversion gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nmea_field_reading.h"

namespace {

// The reference: the extent rules of the readers, then the library.
double libraryValue(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end == text ? 0.0 : value;
}

uint32_t lcgState = 12345;
uint32_t nextRandom()
{
    lcgState = lcgState * 1664525u + 1013904223u;
    return lcgState >> 8;
}

// Receiver-like numbers and a good share of odd ones: many digits, points, signs.
std::string randomNumber()
{
    std::string text;
    const uint32_t shape = nextRandom() % 8;
    if (shape == 0) {
        text += nextRandom() % 2 ? "-" : "+";
    }
    const int whole = static_cast<int>(nextRandom() % (shape == 1 ? 25 : 6));
    for (int i = 0; i < whole; ++i) {
        text += static_cast<char>('0' + nextRandom() % 10);
    }
    if (nextRandom() % 3 != 0) {
        text += '.';
        const int fraction = static_cast<int>(nextRandom() % (shape == 2 ? 30 : 8));
        for (int i = 0; i < fraction; ++i) {
            text += static_cast<char>('0' + nextRandom() % 10);
        }
    }
    if (shape == 3 && !text.empty()) {
        text += ",N";
    }
    return text;
}

TEST(FieldReadingTest, FloatingMatchesTheLibraryBitForBit)
{
    const char* fixed[] = {"4807.038",
                           "01131.000",
                           "0.9",
                           "-0",
                           "-0.0",
                           "545.4",
                           "9007199254740993",
                           "0.1",
                           "1e3",
                           "12345678901234.5",
                           "0.00000000001",
                           ".5",
                           "5.",
                           "",
                           "-.",
                           "  7.25",
                           "+3.75",
                           "1.7976931348623157",
                           "0.3000000000000000444"};
    for (const char* text : fixed) {
        const double quick = readFloating(text);
        const double slow = libraryValue(text);
        EXPECT_EQ(std::memcmp(&quick, &slow, sizeof quick), 0)
            << text << " " << quick << " " << slow;
    }
    for (int i = 0; i < 200000; ++i) {
        const std::string text = randomNumber();
        const double quick = readFloating(text.c_str());
        const double slow = libraryValue(text.c_str());
        ASSERT_EQ(std::memcmp(&quick, &slow, sizeof quick), 0) << text;
    }
}

TEST(FieldReadingTest, IntegerQuickPathMatchesTheFullReading)
{
    const char* texts[] = {"0",  "7",   "42",  "123456789",    "1234567890",
                           "-5", " 12", "+3",  "08,",          "999999999*",
                           "",   "x",   "12a", "0000000001234"};
    for (const char* text : texts) {
        EXPECT_EQ(readInteger(text), readIntegerInFull(text)) << text;
    }
}

}  // namespace
