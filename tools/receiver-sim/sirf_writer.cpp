#include "sirf_writer.h"

#include <cmath>
#include <cstring>

namespace {

// Big-endian field writer over a fixed payload area; values go through uint32_t so no
// signed shift is ever done.
struct PayloadWriter {
    uint8_t bytes[kSirfMaxPayload];
    size_t length = 0;

    void u8(uint32_t v)
    {
        if (length < sizeof bytes)
            bytes[length++] = static_cast<uint8_t>(v & 0xFF);
    }
    void u16(uint32_t v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v);
    }
    void s16(int32_t v)
    {
        u16(static_cast<uint32_t>(v));
    }
    void s32(int32_t v)
    {
        u32(static_cast<uint32_t>(v));
    }

    size_t frame(uint8_t* out, size_t capacity) const
    {
        return buildSirfFrame(bytes, length, out, capacity);
    }
};

int32_t clampToInt16(double v)
{
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return static_cast<int32_t>(std::lround(v));
}

uint32_t hundredths(double seconds)
{
    return static_cast<uint32_t>(std::llround(seconds * 100.0));
}

// Channel order shared by messages 2 and 4: the used satellites first, like a receiver
// that keeps its solution satellites on the low channels.
int channelOrder(const ReceiverSnapshot& s, int order[kMaxSatellitesUsed])
{
    int n = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0;
             i < s.satellitesInView && i < kMaxSatellitesInView && n < kMaxSatellitesUsed; ++i) {
            bool used = s.fixValid && s.satellites[i].used;
            if ((pass == 0) == used)
                order[n++] = i;
        }
    return n;
}

}  // namespace

uint16_t sirfChecksum(const uint8_t* payload, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += payload[i];
    return static_cast<uint16_t>(sum & 0x7FFF);
}

size_t buildSirfFrame(const uint8_t* payload, size_t length, uint8_t* out, size_t capacity)
{
    if (length == 0 || length > kSirfMaxPayload || length + kSirfFrameOverhead > capacity)
        return 0;
    out[0] = 0xA0;
    out[1] = 0xA2;
    out[2] = static_cast<uint8_t>(length >> 8);
    out[3] = static_cast<uint8_t>(length & 0xFF);
    std::memcpy(out + 4, payload, length);
    uint16_t sum = sirfChecksum(payload, length);
    out[4 + length] = static_cast<uint8_t>(sum >> 8);
    out[5 + length] = static_cast<uint8_t>(sum & 0xFF);
    out[6 + length] = 0xB0;
    out[7 + length] = 0xB3;
    return length + kSirfFrameOverhead;
}

size_t writeNavigationData(const ReceiverSnapshot& s, uint8_t* out, size_t capacity)
{
    PayloadWriter w;
    w.u8(2);
    for (double c : s.ecef)
        w.s32(s.fixValid ? static_cast<int32_t>(std::lround(c)) : 0);
    for (double v : s.ecefVelocity)
        w.s16(s.fixValid ? clampToInt16(v * 8.0) : 0);
    w.u8(s.fixValid ? 4 : 0);  // mode 1: four or more satellites, Kalman-filtered solution
    double hdopUnits = s.fixValid ? std::lround(s.hdop * 5.0) : 0;
    w.u8(hdopUnits > 255 ? 255 : static_cast<uint32_t>(hdopUnits));
    w.u8(s.fixValid ? 0x02 : 0x00);  // mode 2: bit value 2 = solution validated
    w.u16(s.gpsWeek);
    w.u32(hundredths(s.timeOfWeek));
    int order[kMaxSatellitesUsed];
    int channels = channelOrder(s, order);
    int inFix = 0;
    for (int c = 0; c < channels; ++c)
        if (s.fixValid && s.satellites[order[c]].used)
            ++inFix;
    w.u8(static_cast<uint32_t>(inFix));
    for (int c = 0; c < kMaxSatellitesUsed; ++c)
        w.u8(c < inFix ? s.satellites[order[c]].prn : 0);
    return w.frame(out, capacity);
}

size_t writeTrackerData(const ReceiverSnapshot& s, uint8_t* out, size_t capacity)
{
    PayloadWriter w;
    w.u8(4);
    w.u16(s.gpsWeek);
    w.u32(hundredths(s.timeOfWeek));
    w.u8(kMaxSatellitesUsed);
    int order[kMaxSatellitesUsed];
    int channels = channelOrder(s, order);
    for (int c = 0; c < kMaxSatellitesUsed; ++c) {
        if (c >= channels) {
            for (int b = 0; b < 15; ++b)
                w.u8(0);
            continue;
        }
        const SatelliteView& v = s.satellites[order[c]];
        w.u8(v.prn);
        w.u8(static_cast<uint32_t>(std::lround((v.azimuth % 360) / 1.5)));
        w.u8(static_cast<uint32_t>(v.elevation < 0 ? 0 : v.elevation * 2));
        w.u16(v.snr > 0 ? 0xBF : 0x00);  // acquired, carrier and bit locked, in nav when tracked
        for (int k = 0; k < 10; ++k) {
            // The ten 100 ms samples wander by a dB around the reported level.
            int sample = v.snr > 0 ? v.snr + ((k * 7 + v.prn) % 3) - 1 : 0;
            w.u8(static_cast<uint32_t>(sample < 0 ? 0 : sample));
        }
    }
    return w.frame(out, capacity);
}

size_t writeSoftwareVersion(const char* version, uint8_t* out, size_t capacity)
{
    PayloadWriter w;
    w.u8(6);
    size_t n = strnlen(version, 80);
    for (size_t i = 0; i < n; ++i)
        w.u8(static_cast<uint8_t>(version[i]));
    while (w.length < 21)  // readers copy a fixed 20 bytes after the id
        w.u8(0);
    return w.frame(out, capacity);
}

size_t writeClockStatus(const ReceiverSnapshot& s, uint8_t* out, size_t capacity)
{
    PayloadWriter w;
    w.u8(7);
    w.u16(s.gpsWeek);
    w.u32(hundredths(s.timeOfWeek));
    w.u8(static_cast<uint32_t>(s.fixValid ? s.satellitesUsed : 0));
    w.s32(s.clockDrift);
    w.s32(s.clockBias);
    w.u32(static_cast<uint32_t>(std::llround(s.timeOfWeek * 1000.0)));  // estimated GPS time, ms
    return w.frame(out, capacity);
}

size_t writeCommandAck(uint8_t inputId, uint8_t* out, size_t capacity)
{
    uint8_t payload[2] = {11, inputId};
    return buildSirfFrame(payload, sizeof payload, out, capacity);
}

size_t writeCommandNak(uint8_t inputId, uint8_t* out, size_t capacity)
{
    uint8_t payload[2] = {12, inputId};
    return buildSirfFrame(payload, sizeof payload, out, capacity);
}

size_t writeReadyForCommands(uint8_t* out, size_t capacity)
{
    uint8_t payload[2] = {18, 1};
    return buildSirfFrame(payload, sizeof payload, out, capacity);
}

size_t writeDevelopmentText(const char* text, uint8_t* out, size_t capacity)
{
    PayloadWriter w;
    w.u8(255);
    size_t n = strnlen(text, kSirfMaxPayload - 1);
    for (size_t i = 0; i < n; ++i)
        w.u8(static_cast<uint8_t>(text[i]));
    return w.frame(out, capacity);
}
