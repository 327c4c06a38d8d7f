#include "fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

std::string library(double value, int decimals)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string ours(double value, int decimals)
{
    char text[400];
    const int length = formatFixed(value, decimals, text, sizeof text);
    EXPECT_EQ(length, static_cast<int>(std::string(text).size())) << value;
    return text;
}

// Values a receiver sends, halfway cases and the edges read as the library reads them.
TEST(FixedText, WritesWhatPrintfWrites)
{
    const double kInf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,
                             -0.0,
                             0.05,
                             0.15,
                             0.25,
                             0.35,
                             2.5,
                             3.5,
                             -2.5,
                             48.1173,
                             11.516666666666667,
                             545.4,
                             0.9,
                             99.99,
                             99.95,
                             1.0e15,
                             -4.3e6,
                             4123456.4999999995,
                             0.000004,
                             -0.000004,
                             0.0000005,
                             1e-300,
                             -1e-300,
                             1e300,
                             -1e300,
                             kInf,
                             -kInf,
                             std::nan(""),
                             359.5,
                             25.015625,
                             0.123456789,
                             9.9999995,
                             4503599627370495.5};
    for (double v : values)
        for (int decimals = 0; decimals <= 6; ++decimals)
            EXPECT_EQ(ours(v, decimals), library(v, decimals)) << v << " " << decimals;
}

// Random values of every size, and values a few steps either side of each halfway point.
TEST(FixedText, AgreesWithPrintfOnManyValues)
{
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, -7.0 + 17.0 * unit(random));
        const double v = (i % 2 ? -1.0 : 1.0) * magnitude * unit(random);
        const int decimals = i % 7;
        ASSERT_EQ(ours(v, decimals), library(v, decimals)) << v << " " << decimals;
        ++checked;
    }
    for (int i = 0; i < 20000; ++i) {
        const int decimals = i % 7;
        const double half = (std::floor(unit(random) * 1e6) + 0.5) / std::pow(10.0, decimals);
        double v = half;
        for (int step = 0; step < 3; ++step)
            v = std::nextafter(v, 0.0);
        for (int step = 0; step < 7; ++step, v = std::nextafter(v, 1e300))
            ASSERT_EQ(ours(v, decimals), library(v, decimals)) << v << " " << decimals;
        checked += 7;
    }
    EXPECT_EQ(checked, 340000);
}

TEST(FixedText, IntegersAndShortRoom)
{
    struct Case {
        int value, width;
    };
    const Case cases[] = {{0, 0},          {7, 2},  {12, 2},
                          {123, 2},        {-1, 4}, {-5, 2},
                          {2026, 4},       {5, 4},  {-2147483647 - 1, 0},
                          {2147483647, 0}, {0, 4}};
    for (const Case& c : cases) {
        char expected[32], text[32];
        const int expectedLength =
            std::snprintf(expected, sizeof expected, "%0*d", c.width, c.value);
        EXPECT_EQ(formatInteger(c.value, c.width, text, sizeof text), expectedLength) << c.value;
        EXPECT_STREQ(text, expected) << c.value;
        // Cut as snprintf cuts.
        std::snprintf(expected, 3, "%0*d", c.width, c.value);
        formatInteger(c.value, c.width, text, 3);
        EXPECT_STREQ(text, expected) << c.value;
    }
    char text[8];
    EXPECT_EQ(formatFixed(1234.5678, 3, text, 4), 8);
    EXPECT_STREQ(text, "123");
}

}  // namespace
