// The clock log's lines: what a set writes, and lines that never come out half.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "clock_log_line.h"

namespace {

const CalendarTime kOld{2026, 12, 24, 8, 0, 10, 0};
const CalendarTime kNew{2026, 12, 24, 8, 0, 8, 500};

TEST(ClockLogLine, WhatASetWrites)
{
    const CalendarTime lowest{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    const struct {
        ClockLogEntry entry;
        const char* line;
    } cases[] = {
        {{kOld, kNew, 1500, ClockLogFix::Gga, 8},
         "2026-12-24 08:00:08.500 UTC; old PC time 2026-12-24 08:00:10.000 UTC; new time "
         "2026-12-24 08:00:08.500 UTC; offset PC-GPS +1.500 s; fix GGA; satellites 8\r\n"},
        {{kOld, kNew, -7262250, ClockLogFix::RmcValid, 0},
         "2026-12-24 08:00:08.500 UTC; old PC time 2026-12-24 08:00:10.000 UTC; new time "
         "2026-12-24 08:00:08.500 UTC; offset PC-GPS -7262.250 s; fix RMC A; satellites 0\r\n"},
        {{kNew, kOld, 0, ClockLogFix::None, 12},
         "2026-12-24 08:00:10.000 UTC; old PC time 2026-12-24 08:00:08.500 UTC; new time "
         "2026-12-24 08:00:10.000 UTC; offset PC-GPS +0.000 s; fix none; satellites 12\r\n"},
        {{kOld, kNew, 1, static_cast<ClockLogFix>(9), -1},
         "2026-12-24 08:00:08.500 UTC; old PC time 2026-12-24 08:00:10.000 UTC; new time "
         "2026-12-24 08:00:08.500 UTC; offset PC-GPS +0.001 s; fix none; satellites -1\r\n"},
        // The widest values still make a whole line in the program's buffer.
        {{lowest, lowest, INT64_MIN, ClockLogFix::Gga, INT_MIN},
         "-2147483648--2147483648--2147483648 -2147483648:-2147483648:-2147483648.-2147483648 "
         "UTC; old PC time -2147483648--2147483648--2147483648 "
         "-2147483648:-2147483648:-2147483648.-2147483648 UTC; new time "
         "-2147483648--2147483648--2147483648 -2147483648:-2147483648:-2147483648.-2147483648 "
         "UTC; offset PC-GPS -9223372036854775.808 s; fix GGA; satellites -2147483648\r\n"},
    };
    for (const auto& c : cases) {
        char line[kClockLogLineCapacity];
        EXPECT_EQ(formatClockLogLine(c.entry, line, sizeof line), std::strlen(c.line)) << c.line;
        EXPECT_STREQ(line, c.line);
    }
}

// A buffer too small gets nothing rather than a line without its end.
TEST(ClockLogLine, TooSmallABufferGetsNothing)
{
    const ClockLogEntry entry{kOld, kNew, 1500, ClockLogFix::Gga, 8};
    char line[kClockLogLineCapacity];
    const size_t length = formatClockLogLine(entry, line, sizeof line);
    ASSERT_GT(length, 0u);
    for (const size_t capacity : {size_t{1}, size_t{20}, length}) {
        char small[kClockLogLineCapacity];
        std::memset(small, 'x', sizeof small);
        EXPECT_EQ(formatClockLogLine(entry, small, capacity), 0u) << capacity;
        EXPECT_EQ(small[0], '\0') << capacity;
    }
    EXPECT_EQ(formatClockLogLine(entry, line, length + 1), length);
    EXPECT_EQ(formatClockLogLine(entry, nullptr, 0), 0u);
}

}  // namespace
