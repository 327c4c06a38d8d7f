// One line of "Pelorin-clock.log", the record of every time the program set the PC clock:
// plain ASCII ending in CR LF, so the file reads as text anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gps_clock.h"

// What told the program the receiver had a fix when the clock was set.
enum class ClockLogFix : uint8_t { None, Gga, RmcValid };

struct ClockLogEntry {
    CalendarTime oldPcUtc;
    CalendarTime newPcUtc;
    int64_t offsetMs;  // PC - GPS
    ClockLogFix fix;
    int satellites;
};

// Enough for any values of the entry.
constexpr size_t kClockLogLineCapacity = 512;

// "2026-12-24 08:10:05.123 UTC; old PC time ... UTC; new time ... UTC; offset PC-GPS
// +1.234 s; fix GGA; satellites 8\r\n" into out (NUL-terminated). The characters written,
// or 0 (and an empty text) when it does not fit: a log never gets half a line.
size_t formatClockLogLine(const ClockLogEntry& entry, char* out, size_t capacity);
