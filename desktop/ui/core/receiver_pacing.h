// How long the UI waits after writing a command so the port can drain it: three times the
// transmission time at 10 bits per byte, at most 500 ms.
#pragma once

#include <cstdint>

constexpr uint32_t kCommandPauseLimitMs = 500;

// A baud rate of 0 (a hand-edited settings file) gets the longest pause instead of a
// division by zero.
inline uint32_t commandPauseMs(uint32_t lengthBytes, uint32_t baudRate)
{
    if (baudRate == 0)
        return kCommandPauseLimitMs;
    const uint64_t pause = static_cast<uint64_t>(lengthBytes) * 30000u / baudRate;
    return pause > kCommandPauseLimitMs ? kCommandPauseLimitMs : static_cast<uint32_t>(pause);
}
