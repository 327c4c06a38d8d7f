// What a UART set to the wrong rate makes of a burst of bytes: the 8N1 frames are
// drawn as a bit waveform at the sender's rate and sampled again, edge by edge, at the
// receiver's rate. At equal rates the bytes come through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

// Resamples `length` bytes sent back to back at senderBaud as seen by a receiver at
// receiverBaud. Writes at most capacity bytes; returns how many were decoded.
size_t resampleBurst(const uint8_t* sent, size_t length, uint32_t senderBaud, uint32_t receiverBaud,
                     uint8_t* received, size_t capacity);
