// Every SiRF output message decoder on an arbitrary payload (the input is the payload, its
// first byte the message id), twice: straight into dispatchMessage from a buffer of exactly
// the payload's size, so that any read past the frame is caught, and wrapped in a correct
// frame that goes through the stream parser in random chunks, which must hand on exactly
// that one frame. Then the three input message builders the command pages call, on field
// bytes from the input: a frame the parser takes, the fields on the wire as given.
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "navigation_texts.h"
#include "sirf_stream_parser.h"
#include "sky_plot.h"

namespace {

int goodFrames = 0;
int decoded = 0;

void onGoodFrame(SirfStreamParser&)
{
    ++goodFrames;
}
void onNavData(SirfStreamParser& parser, NavDataRecord nav)
{
    ++decoded;
    FUZZ_CHECK(nav.hours < 24 && nav.minutes < 60 && nav.seconds >= 0.0 && nav.seconds < 60.0);
    FUZZ_CHECK(parser.fixFlag() == ((nav.mode2 & 0x02) != 0));
    const NavigationTexts texts = navigationTextsFromNavData(nav, ReceiverUtc{});
    FUZZ_CHECK(terminatedWithin(texts.usedSatellites, kUsedListTextSize));
    FUZZ_CHECK(terminatedWithin(texts.latitude, kNavigationTextSize));
}
void onTracker(SirfStreamParser&, TrackerRecord tracker)
{
    ++decoded;
    for (int i = 0; i < kSatelliteSlots; ++i) {
        const TrackerChannel& c = tracker.channels[i];
        FUZZ_CHECK(c.status >= 0 && c.status <= 2);
        const SatelliteRowTexts row = sirfSatelliteRow(c, i);
        for (int k = 0; k < row.cellCount; ++k)
            FUZZ_CHECK(terminatedWithin(row.cell[k], kSkyCellSize));
        skyPosition(c.elevation, c.azimuth);
    }
}
void onClock(SirfStreamParser&, ClockStatusRecord)
{
    ++decoded;
}
void onText(SirfStreamParser&, const char* text)
{
    ++decoded;
    FUZZ_CHECK(terminatedWithin(text, kSirfTextSize));
}
void onGeodeticNav(SirfStreamParser&, GeodeticNavRecord nav)
{
    ++decoded;
    FUZZ_CHECK(nav.timeOfWeek >= 0.0 && nav.utcSecond >= 0.0 && nav.hdop >= 0.0);
}
void onFix(SirfStreamParser&, bool) {}

std::unique_ptr<SirfStreamParser> makeParser()
{
    auto parser = std::make_unique<SirfStreamParser>();
    parser->onFixChange = onFix;
    parser->onText = onText;
    parser->onGoodFrame = onGoodFrame;
    parser->onNavData = onNavData;
    parser->onTracker = onTracker;
    parser->onClockStatus = onClock;
    parser->onGeodeticNav = onGeodeticNav;
    return parser;
}

std::vector<uint8_t> frameOf(const uint8_t* payload, size_t length)
{
    std::vector<uint8_t> frame = {0xA0, 0xA2, static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length & 0xFF)};
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        frame.push_back(payload[i]);
        sum += payload[i];
    }
    sum &= 0x7FFF;
    frame.push_back(static_cast<uint8_t>(sum >> 8));
    frame.push_back(static_cast<uint8_t>(sum & 0xFF));
    frame.push_back(0xB0);
    frame.push_back(0xB3);
    return frame;
}

// Feeds a frame in random chunks, with a fill of 10 bytes behind it so the scan reaches it
// even for the shortest frames. Returns the good frames seen.
int framesThroughParser(const std::vector<uint8_t>& frame, ChunkCutter& cutter, int* decodedOut)
{
    std::vector<uint8_t> stream = frame;
    stream.insert(stream.end(), 10, 0x00);
    auto parser = makeParser();
    goodFrames = 0;
    decoded = 0;
    size_t at = 0;
    while (at < stream.size()) {
        size_t n = cutter.chunkSize(2047);
        if (n > stream.size() - at)
            n = stream.size() - at;
        parser->append(stream.data() + at, n);
        parser->process();
        FUZZ_CHECK(parser->streamBuffer().count >= 0 &&
                   parser->streamBuffer().count <= kStreamBufferLimit);
        at += n;
    }
    if (decodedOut != nullptr)
        *decodedOut = decoded;
    return goodFrames;
}

uint32_t wire32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}
uint32_t device32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[3]) << 24 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[1]) << 8 | at[0];
}

// Start pair, length, checksum and end pair of a finished frame of `size` bytes.
void checkFrame(const uint8_t* frame, size_t size, uint8_t id, ChunkCutter& cutter)
{
    const size_t length = size - kSirfFrameOverhead;
    FUZZ_CHECK(frame[0] == 0xA0 && frame[1] == 0xA2);
    FUZZ_CHECK((static_cast<size_t>(frame[2]) << 8 | frame[3]) == length);
    FUZZ_CHECK(frame[4] == id);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += frame[4 + i];
    FUZZ_CHECK((static_cast<uint32_t>(frame[4 + length]) << 8 | frame[5 + length]) ==
               (sum & 0x7FFF));
    FUZZ_CHECK(frame[6 + length] == 0xB0 && frame[7 + length] == 0xB3);
    const std::vector<uint8_t> out(frame, frame + size);
    FUZZ_CHECK(framesThroughParser(out, cutter, nullptr) == 1);
}

template <size_t N>
void fillFrom(uint8_t (&frame)[N], const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < N; ++i)
        frame[i] = size > 0 ? data[i % size] : 0;
}

void programBuilders(const uint8_t* data, size_t size, ChunkCutter& cutter)
{
    namespace Init = InitializeDataSourceField;
    uint8_t init[kInitializeDataSourceFrameSize];
    fillFrom(init, data, size);
    const uint32_t x = device32(init + Init::x);
    const uint32_t timeOfWeek = device32(init + Init::timeOfWeek);
    const uint8_t reset = init[Init::resetConfiguration];
    FUZZ_CHECK(SirfStreamParser::buildInitializeDataSource(init) == sizeof init);
    checkFrame(init, sizeof init, 128, cutter);
    FUZZ_CHECK(wire32(init + Init::x) == x);
    FUZZ_CHECK(wire32(init + Init::timeOfWeek) == timeOfWeek * 100u);  // seconds to 0.01 s
    FUZZ_CHECK(init[Init::resetConfiguration] == reset);

    namespace Nmea = SwitchToNmeaField;
    uint8_t nmea[kSwitchToNmeaFrameSize];
    fillFrom(nmea, data + (size > 3 ? 3 : 0), size > 3 ? size - 3 : size);
    const uint16_t baud = static_cast<uint16_t>(nmea[Nmea::baud] | nmea[Nmea::baud + 1] << 8);
    const uint8_t firstRate = nmea[Nmea::firstRatePair];
    FUZZ_CHECK(SirfStreamParser::buildSwitchToNmea(nmea) == sizeof nmea);
    checkFrame(nmea, sizeof nmea, 129, cutter);
    FUZZ_CHECK((nmea[Nmea::baud] << 8 | nmea[Nmea::baud + 1]) == baud);
    FUZZ_CHECK(nmea[Nmea::firstRatePair] == firstRate);

    namespace Port = SetMainSerialPortField;
    uint8_t port[kSetMainSerialPortFrameSize];
    fillFrom(port, data + (size > 7 ? 7 : 0), size > 7 ? size - 7 : size);
    const uint32_t portBaud = device32(port + Port::baud);
    const uint8_t dataBits = port[Port::dataBits];
    FUZZ_CHECK(SirfStreamParser::buildSetMainSerialPort(port) == sizeof port);
    checkFrame(port, sizeof port, 134, cutter);
    FUZZ_CHECK(wire32(port + Port::baud) == portBaud);
    FUZZ_CHECK(port[Port::dataBits] == dataBits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChunkCutter cutter(data, size, 0x51f);

    // Straight into the decoders, from a buffer the payload fills exactly.
    std::unique_ptr<uint8_t[]> payload(new uint8_t[size == 0 ? 1 : size]);
    if (size > 0)
        std::memcpy(payload.get(), data, size);
    auto direct = makeParser();
    decoded = 0;
    direct->dispatchMessage(payload.get(), size);
    const int decodedDirect = decoded;

    // Framed, through the stream parser: exactly this frame, decoded the same way.
    if (size + kSirfFrameOverhead <= static_cast<size_t>(kStreamBufferLimit) - 10) {
        int decodedFramed = 0;
        FUZZ_CHECK(framesThroughParser(frameOf(data, size), cutter, &decodedFramed) == 1);
        FUZZ_CHECK(decodedFramed == decodedDirect);
    }

    programBuilders(data, size, cutter);
    return 0;
}
