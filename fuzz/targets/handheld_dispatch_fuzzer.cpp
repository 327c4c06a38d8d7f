// The handheld receive path on arbitrary serial bytes: dispatchReceived in detect, NMEA and
// SiRF mode (and an unknown mode), with a fake port that checks every baud step, the
// application's detection switch, and handlers that build what the views show from each
// record (navigation texts, satellite rows, sky points, message-list lines).
//
// The first input byte picks the mode ('0', '1', '2'; '3' an unknown one); the rest is the
// stream. In NMEA and SiRF mode the units handed on must not depend on the chunking as
// long as the whole stream fits the stream buffer.
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "message_line.h"
#include "navigation_texts.h"
#include "receive_dispatch.h"
#include "sky_plot.h"

namespace {

class FakePort : public PortControl {
public:
    bool setBaudRate(int32_t baud) override
    {
        // The rate the dispatcher's index points at, which moves on every 128 bytes.
        FUZZ_CHECK(dispatcher != nullptr && baud == kDetectBaudTable[dispatcher->baudIndex()]);
        ++steps;
        purgeDue_ = true;
        return true;
    }
    void purgeReceiveQueue() override
    {
        FUZZ_CHECK(purgeDue_);
        purgeDue_ = false;
    }
    int steps = 0;
    const ReceiveDispatcher* dispatcher = nullptr;

private:
    bool purgeDue_ = false;
};

int32_t protocolMode = 0;
std::string* events = nullptr;
int satsUsed = 0;

void note(const std::string& text)
{
    if (events != nullptr)
        *events += text;
}

template <size_t N>
void checkText(const char (&text)[N])
{
    FUZZ_CHECK(terminatedWithin(text, N));
}

void checkTexts(const NavigationTexts& t)
{
    checkText(t.position);
    checkText(t.velocity);
    checkText(t.latitude);
    checkText(t.longitude);
    checkText(t.altitude);
    checkText(t.time);
    checkText(t.satsUsed);
    checkText(t.hdop);
    checkText(t.usedSatellites);
    checkText(t.speed);
    checkText(t.heading);
    checkText(t.date);
}

void checkRow(const SatelliteRowTexts& row)
{
    FUZZ_CHECK(row.cellCount >= 0 && row.cellCount <= 5);
    for (int i = 0; i < row.cellCount; ++i)
        checkText(row.cell[i]);
}

void listLine(const char* text)
{
    char16_t line[kMessageLineChars + 1];
    messageLineFromText(protocolMode, text, line);
    FUZZ_CHECK(terminatedWithin(line, kMessageLineChars + 1));
}

// NMEA handlers.
void onSentence(NmeaStreamParser&, const char* line)
{
    FUZZ_CHECK(line[0] == '$');
    note("S:" + std::string(line));
    listLine(line);
}
void onGoodSentence(NmeaStreamParser&)
{
    if (protocolMode == ProtocolDetect)
        protocolMode = ProtocolNmea;
}
void onGga(NmeaStreamParser&, GgaRecord gga)
{
    satsUsed = gga.satellitesUsed;
    checkTexts(navigationTextsFromGga(gga));
}
void onGsa(NmeaStreamParser&, GsaRecord gsa)
{
    char text[kUsedListTextSize];
    if (usedSatellitesFromGsa(gsa, satsUsed, text))
        checkText(text);
}
void onGsv(NmeaStreamParser&, GsvRecord gsv)
{
    FUZZ_CHECK(gsv.messageNumber == gsv.totalMessages);
    for (int i = 0; i < kSatelliteSlots; ++i) {
        checkRow(nmeaSatelliteRow(gsv.satellites[i], i));
        skyPosition(gsv.satellites[i].elevation, gsv.satellites[i].azimuth);
        FUZZ_CHECK(gsv.satellites[i].status >= 0 && gsv.satellites[i].status <= 2);
    }
}
void onNmeaFix(NmeaStreamParser& parser, bool fixed)
{
    FUZZ_CHECK(parser.fixFlag() == fixed);
}

// SiRF handlers.
void onGoodFrame(SirfStreamParser&)
{
    note("F");
    if (protocolMode == ProtocolDetect)
        protocolMode = ProtocolSirf;
}
void onNavData(SirfStreamParser&, NavDataRecord nav)
{
    note("N" + std::to_string(nav.x) + "," + std::to_string(nav.y) + "," + std::to_string(nav.z));
    FUZZ_CHECK(nav.hours < 24 && nav.minutes < 60);
    checkTexts(navigationTextsFromNavData(nav, ReceiverUtc{}));
}
void onTracker(SirfStreamParser&, TrackerRecord tracker)
{
    note("K" + std::to_string(tracker.gpsWeek));
    for (int i = 0; i < kSatelliteSlots; ++i) {
        checkRow(sirfSatelliteRow(tracker.channels[i], i));
        skyPosition(tracker.channels[i].elevation, tracker.channels[i].azimuth);
    }
}
void onVersion(SirfStreamParser&, VersionRecord version)
{
    note("V" + std::string(version.text, sizeof version.text));
}
void onClock(SirfStreamParser&, ClockStatusRecord clock)
{
    note("C" + std::to_string(clock.gpsWeek));
}
void onAck(SirfStreamParser&, uint8_t id)
{
    note("A" + std::to_string(id));
}
void onNak(SirfStreamParser&, uint8_t id)
{
    note("X" + std::to_string(id));
}
void onOkToSend(SirfStreamParser&, bool ready)
{
    note(ready ? "O1" : "O0");
}
void onText(SirfStreamParser&, const char* text)
{
    FUZZ_CHECK(terminatedWithin(text, kSirfTextSize));
    note("T:" + std::string(text));
    listLine(text);
}
void onSirfFix(SirfStreamParser& parser, bool fixed)
{
    FUZZ_CHECK(parser.fixFlag() == fixed);
}

void install(NmeaStreamParser& nmea, SirfStreamParser& sirf)
{
    nmea.onGga = onGga;
    nmea.onGsa = onGsa;
    nmea.onGsv = onGsv;
    nmea.onFixChange = onNmeaFix;
    nmea.onSentence = onSentence;
    nmea.onGoodSentence = onGoodSentence;
    sirf.onFixChange = onSirfFix;
    sirf.onText = onText;
    sirf.onGoodFrame = onGoodFrame;
    sirf.onNavData = onNavData;
    sirf.onTracker = onTracker;
    sirf.onVersion = onVersion;
    sirf.onClockStatus = onClock;
    sirf.onAck = onAck;
    sirf.onNak = onNak;
    sirf.onOkToSend = onOkToSend;
}

void checkBuffer(const StreamBuffer& s)
{
    FUZZ_CHECK(s.count >= 0 && s.count <= kStreamBufferLimit);
    FUZZ_CHECK(s.scanPos == 0);
}

// Runs the stream through a fresh dispatcher; returns what the handlers saw.
std::string run(int32_t startMode, const uint8_t* data, size_t size, ChunkCutter* cutter)
{
    std::string seen;
    events = &seen;
    protocolMode = startMode;
    satsUsed = 0;
    auto nmea = std::make_unique<NmeaStreamParser>();
    auto sirf = std::make_unique<SirfStreamParser>();
    install(*nmea, *sirf);
    FakePort port;
    ReceiveDispatcher dispatcher(*nmea, *sirf, port);
    port.dispatcher = &dispatcher;
    size_t at = 0;
    while (at < size) {
        // The reader thread reads at most 2047 bytes at a time.
        size_t n = cutter != nullptr ? cutter->chunkSize(2047) : size - at;
        if (n > size - at)
            n = size - at;
        const int32_t mode = protocolMode;  // read once per chunk, as the reader thread does
        const int stepsBefore = port.steps;
        dispatcher.dispatchReceived(mode, data + at, n);
        checkBuffer(nmea->streamBuffer());
        checkBuffer(sirf->streamBuffer());
        FUZZ_CHECK(dispatcher.baudIndex() < static_cast<uint32_t>(kDetectBaudCount));
        FUZZ_CHECK(dispatcher.detectByteCount() < kDetectStepBytes);
        FUZZ_CHECK(port.steps - stepsBefore <= 1);
        if (mode != ProtocolDetect)
            FUZZ_CHECK(port.steps == stepsBefore);
        at += n;
    }
    // Units shorter than a scan's minimum (4 bytes NMEA, 10 bytes SiRF) wait for more bytes
    // when they arrive after the buffer was emptied, but are cut at once when they are part of
    // a longer chunk. A final chunk that no unit can use makes both runs comparable.
    static const uint8_t kLineFeeds[10] = {'\n', '\n', '\n', '\n', '\n',
                                           '\n', '\n', '\n', '\n', '\n'};
    static const uint8_t kZeros[10] = {};
    dispatcher.dispatchReceived(protocolMode, protocolMode == ProtocolSirf ? kZeros : kLineFeeds,
                                10);
    events = nullptr;
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t mode = data[0] % 4;
    ++data;
    --size;
    ChunkCutter cutter(data, size, static_cast<uint64_t>(mode));
    const std::string cut = run(mode, data, size, &cutter);
    if ((mode == ProtocolNmea || mode == ProtocolSirf) &&
        size <= static_cast<size_t>(kStreamBufferLimit)) {
        const std::string whole = run(mode, data, size, nullptr);
        FUZZ_CHECK(cut == whole);
    }
    return 0;
}
