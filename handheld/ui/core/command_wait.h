// Time a command needs on the wire, used as the pause after writing it so the receiver has
// taken it before the next one follows or the local rate changes.
#pragma once

#include <cstddef>
#include <cstdint>

// (bytes x 30000) / baud milliseconds: about three times the transmission time at 10 bits
// per byte. A baud of 0 or below (an empty or damaged settings file) waits nothing rather
// than dividing by zero.
inline uint32_t commandWaitMilliseconds(size_t bytes, int32_t baud)
{
    if (baud <= 0)
        return 0;
    return static_cast<uint32_t>((static_cast<uint64_t>(bytes) * 30000u) /
                                 static_cast<uint32_t>(baud));
}
