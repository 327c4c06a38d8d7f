// Big-endian reads from SiRF payloads. Values are built in unsigned arithmetic so bytes of
// 0x80 and above never shift into a sign bit.
#pragma once

#include <cstdint>

inline uint16_t readWire16(const uint8_t* at)
{
    return static_cast<uint16_t>((static_cast<uint32_t>(at[0]) << 8) | at[1]);
}

inline uint32_t readWire32(const uint8_t* at)
{
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | static_cast<uint32_t>(at[3]);
}
