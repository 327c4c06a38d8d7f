#include "line_noise.h"

namespace {

// Line level of sender bit slot `slot` (0 = start bit of byte 0); idle line is high.
int levelAt(const uint8_t* sent, size_t length, uint64_t slot)
{
    uint64_t byteIndex = slot / 10;
    if (byteIndex >= length)
        return 1;
    unsigned bit = static_cast<unsigned>(slot % 10);
    if (bit == 0)
        return 0;  // start bit
    if (bit == 9)
        return 1;  // stop bit
    return (sent[byteIndex] >> (bit - 1)) & 1;
}

}  // namespace

size_t resampleBurst(const uint8_t* sent, size_t length, uint32_t senderBaud, uint32_t receiverBaud,
                     uint8_t* received, size_t capacity)
{
    if (senderBaud == 0 || receiverBaud == 0)
        return 0;
    // Time unit 1 / (senderBaud * receiverBaud) s: a sender bit lasts receiverBaud units,
    // a receiver bit senderBaud units, so every instant is an exact integer.
    const uint64_t senderBit = receiverBaud;
    const uint64_t receiverBit = senderBaud;
    const uint64_t lineSlots = static_cast<uint64_t>(length) * 10;
    size_t out = 0;
    uint64_t slot = 0;  // sender slot from which the receiver hunts for a start edge
    int previous = 1;   // level before `slot`
    while (slot < lineSlots && out < capacity) {
        int level = levelAt(sent, length, slot);
        if (!(previous == 1 && level == 0)) {
            previous = level;
            ++slot;
            continue;
        }
        // Falling edge at the start of `slot`: sample mid-bit at the receiver's own rate.
        uint64_t edge = slot * senderBit;
        uint8_t value = 0;
        for (int bit = 1; bit <= 8; ++bit) {
            uint64_t t = edge + receiverBit * static_cast<uint64_t>(bit) + receiverBit / 2;
            value |= static_cast<uint8_t>(levelAt(sent, length, t / senderBit) << (bit - 1));
        }
        // A framing error (low stop bit) still hands the byte on, as a port with no error
        // replacement does.
        received[out++] = value;
        uint64_t stopSample = edge + receiverBit * 9 + receiverBit / 2;
        slot = stopSample / senderBit;
        previous = levelAt(sent, length, slot);
        ++slot;
    }
    return out;
}
