// Input message frames. The caller fills the fields in device order; the wire wants them
// big-endian, so each listed multi-byte field is reversed in place.
#include <cstring>

#include "sirf_stream_parser.h"

namespace {

struct WireField {
    uint8_t payloadOffset;  // from the id byte
    uint8_t width;          // 2 or 4
};

struct InputMessageLayout {
    uint8_t id;
    uint8_t payloadLength;  // the id included
    uint8_t fieldCount;
    WireField fields[6];
};

constexpr uint8_t kInitializeDataSourceId = 128;
constexpr uint8_t kTimeOfWeekOffset = 17;  // of message 128, in whole seconds from the caller

constexpr InputMessageLayout kInputMessages[] = {
    {128, 25, 6, {{1, 4}, {5, 4}, {9, 4}, {13, 4}, {17, 4}, {21, 2}}},
    {129, 24, 1, {{22, 2}}},
    {134, 9, 1, {{1, 4}}},
};

const InputMessageLayout* findLayout(uint8_t id)
{
    for (const InputMessageLayout& layout : kInputMessages) {
        if (layout.id == id) {
            return &layout;
        }
    }
    return nullptr;
}

uint32_t readDeviceOrder32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void reverseBytes(uint8_t* at, size_t width)
{
    for (size_t i = 0; i < width / 2; ++i) {
        const uint8_t low = at[i];
        at[i] = at[width - 1 - i];
        at[width - 1 - i] = low;
    }
}

size_t completeFrame(const InputMessageLayout& layout, uint8_t* frame)
{
    const size_t length = layout.payloadLength;
    uint8_t* payload = frame + 4;
    frame[0] = 0xA0;
    frame[1] = 0xA2;
    payload[0] = layout.id;
    if (layout.id == kInitializeDataSourceId) {
        const uint32_t hundredths = readDeviceOrder32(payload + kTimeOfWeekOffset) * 100u;
        putDeviceOrder32(payload + kTimeOfWeekOffset, hundredths);
    }
    for (uint8_t i = 0; i < layout.fieldCount; ++i) {
        reverseBytes(payload + layout.fields[i].payloadOffset, layout.fields[i].width);
    }
    uint16_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        sum = static_cast<uint16_t>(sum + payload[i]);
    }
    const uint16_t checksum = sum & 0x7FFFu;
    payload[length] = static_cast<uint8_t>(checksum >> 8);
    payload[length + 1] = static_cast<uint8_t>(checksum & 0xFF);
    frame[2] = static_cast<uint8_t>(length >> 8);
    frame[3] = static_cast<uint8_t>(length & 0xFF);
    payload[length + 2] = 0xB0;
    payload[length + 3] = 0xB3;
    return length + kSirfFrameOverhead;
}

template <size_t N>
size_t buildFixed(uint8_t id, uint8_t (&frame)[N])
{
    const InputMessageLayout* layout = findLayout(id);
    // The array sizes in the header and the table belong together.
    return layout != nullptr && layout->payloadLength + kSirfFrameOverhead == N
               ? completeFrame(*layout, frame)
               : 0;
}

}  // namespace

void putDeviceOrder16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void putDeviceOrder32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

size_t SirfStreamParser::buildInitializeDataSource(uint8_t (&frame)[33])
{
    return buildFixed(128, frame);
}
size_t SirfStreamParser::buildSwitchToNmea(uint8_t (&frame)[32])
{
    return buildFixed(129, frame);
}
size_t SirfStreamParser::buildSetMainSerialPort(uint8_t (&frame)[17])
{
    return buildFixed(134, frame);
}
