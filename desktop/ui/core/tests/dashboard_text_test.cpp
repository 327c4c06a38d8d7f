#include "dashboard_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Coordinates are the receiver's ddmm.mmmm numbers divided by 100, five decimals.
TEST(CoordinateText, DividesByHundredWithFiveDecimals)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2503.1234, "25.03123"},  {12130.5, "121.30500"},       {0.0, "0.00000"},
        {-4807.038, "-48.07038"}, {99999999.0, "999999.99000"},
    };
    for (const Case& c : cases) {
        char out[kCoordinateTextSize];
        EXPECT_TRUE(formatCoordinate(c.value, out, sizeof out)) << c.text;
        EXPECT_STREQ(out, c.text);
    }
}

// A text longer than the 15 characters the box holds is shown empty, never overrun.
TEST(CoordinateText, AbsurdValuesShowNothing)
{
    char out[kCoordinateTextSize] = "x";
    EXPECT_FALSE(formatCoordinate(1e300, out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(formatCoordinate(1234567890123.0, out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(formatCoordinate(std::nan(""), out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(formatCoordinate(-HUGE_VAL, out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(DateTimeText, PaddedFields)
{
    char out[32];
    formatDate(2026, 3, 7, out, sizeof out);
    EXPECT_STREQ(out, "2026/03/07");
    formatDate(2026, 12, 24, out, sizeof out);
    EXPECT_STREQ(out, "2026/12/24");
    formatTime(0, 0, 0, out, sizeof out);
    EXPECT_STREQ(out, "00:00:00");
    formatTime(23, 5, 9, out, sizeof out);
    EXPECT_STREQ(out, "23:05:09");
}

// The port box shows what follows "COM".
TEST(PortText, ShowsTheNameFromItsFourthCharacter)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"COM1", L"1"}, {L"COM12", L"12"}, {L"COM256", L"256"},
        {L"CO", L""},    {L"COM", L""},     {L"", L""},
    };
    for (const Case& c : cases) {
        wchar_t buffer[10] = {};
        std::wstring(c.name).copy(buffer, 9);
        EXPECT_EQ(std::wstring(portNameSuffix(buffer, 10)), c.shown);
    }
}

TEST(PortText, UnterminatedNameShowsNothing)
{
    const wchar_t full[10] = {L'C', L'O', L'M', L'1', L'2', L'3', L'4', L'5', L'6', L'7'};
    EXPECT_EQ(std::wstring(portNameSuffix(full, 10)), L"");
}

TEST(BaudText, Decimal)
{
    char out[16];
    formatBaudRate(9600, out, sizeof out);
    EXPECT_STREQ(out, "9600");
    formatBaudRate(0, out, sizeof out);
    EXPECT_STREQ(out, "0");
}
