// Receive buffer shared in layout and rules by both stream parsers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kStreamBufferSize = 4096;
constexpr int32_t kStreamBufferLimit = kStreamBufferSize - 1;  // bytes it may hold

struct StreamBuffer {
    bool unitFound = false;  // the framing step cut a complete unit
    uint8_t data[kStreamBufferSize] = {};
    int32_t count = 0;    // valid bytes in data
    int32_t scanPos = 0;  // where the next unit search starts, or the unit start just found

    // Adds a chunk behind the held bytes. When the chunk does not fit, the unit held at the
    // front can never be completed (its continuation would be lost), so held unit starts are
    // given up, oldest first, until the chunk fits; a chunk of kStreamBufferSize bytes or more
    // is dropped whole.  unitStart is the byte that can begin a unit ('$' or 0xA0).
    void append(const uint8_t* bytes, size_t length, uint8_t unitStart);

    // Moves the bytes from scanPos to the front.
    void compact();

    // Forgets everything held.
    void discard();
};
