#include "duration_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>

namespace {

TEST(DurationText, HoursMinutesSecondsDaysAndACap)
{
    struct Case {
        uint64_t milliseconds;
        const wchar_t* text;
    } const cases[] = {
        {0, L"0:00:00"},
        {999, L"0:00:00"},
        {5000, L"0:00:05"},
        {59999, L"0:00:59"},
        {60000, L"0:01:00"},
        {3599999, L"0:59:59"},
        {3600000, L"1:00:00"},
        {86399999, L"23:59:59"},
        {86400000, L"1d 00:00:00"},
        {uint64_t{999} * 86400000 + 86399999, L"999d 23:59:59"},
        {uint64_t{1000} * 86400000, L"999d+"},
        {UINT64_MAX / 1000, L"999d+"},
        {UINT64_MAX - 1, L"999d+"},
        {UINT64_MAX, L"999d+"},
    };
    for (const Case& c : cases) {
        wchar_t text[kDurationTextSize];
        const size_t length = formatDuration(c.milliseconds, text);
        EXPECT_STREQ(text, c.text) << c.milliseconds;
        EXPECT_EQ(length, wcslen(c.text));
        EXPECT_LT(length, kDurationTextSize);
    }
}

}  // namespace
