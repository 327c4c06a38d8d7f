// Time a command needs on the wire, used as the pause after writing it so the receiver has
// taken it before the next one follows or the local rate changes.
#pragma once

#include <cstddef>
#include <cstdint>

// Never longer: a damaged settings file with a rate of 1 or 10 baud would otherwise hold the
// window for minutes after each command.
constexpr uint32_t kCommandWaitLimitMs = 500;

// (bytes x 30000) / baud milliseconds: about three times the transmission time at 10 bits
// per byte, at most kCommandWaitLimitMs. A baud of 0 or below (an empty or damaged settings
// file) waits nothing rather than dividing by zero.
inline uint32_t commandWaitMilliseconds(size_t bytes, int32_t baud)
{
    if (baud <= 0)
        return 0;
    const uint64_t wait = (static_cast<uint64_t>(bytes) * 30000u) / static_cast<uint32_t>(baud);
    return wait > kCommandWaitLimitMs ? kCommandWaitLimitMs : static_cast<uint32_t>(wait);
}
