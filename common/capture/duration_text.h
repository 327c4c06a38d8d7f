// A replay's position and length as the user reads them: "0:05:03" (hours, minutes,
// seconds), "3d 04:05:06" from a day on, and "999d+" past the longest a label shows. Any
// 64-bit millisecond count fits, so a damaged index with a huge time still reads as a time.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kDurationTextSize = 16;  // "999d 23:59:59" and its end

// Writes the text for `milliseconds` into `text` (at least kDurationTextSize characters,
// always terminated); returns its length.
size_t formatDuration(uint64_t milliseconds, wchar_t* text);
