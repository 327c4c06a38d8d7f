// The handheld receive path on arbitrary serial bytes: dispatchReceived in detect, NMEA and
// SiRF mode (and an unknown mode), with a fake port that checks every baud step, the
// application's detection switch, and handlers that build what the views show from each
// record (navigation texts, satellite rows, sky points, message-list lines), the merged sky
// table of every constellation, and the receiver clock fed from NMEA and SiRF times.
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
#include "receiver_clock.h"
#include "sky_plot.h"

namespace {

class FakePort : public PortControl {
public:
    bool setBaudRate(int32_t baud) override
    {
        // The rate the dispatcher's index points at, which moves on every 128 bytes.
        FUZZ_CHECK(dispatcher != nullptr && baud == kOfferedBauds[dispatcher->baudIndex()]);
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
ReceiverClock* receiverClock = nullptr;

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
    FUZZ_CHECK(line[0] == '$' || line[0] == '!');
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
// The table's promises: bounded, ordered, one entry per satellite, counts that agree.
void onSky(NmeaStreamParser& parser, const SkyTable& sky)
{
    FUZZ_CHECK(&sky == &parser.sky());
    FUZZ_CHECK(sky.inView <= kSkyCapacity);
    FUZZ_CHECK(sky.used <= sky.tracked && sky.tracked <= sky.inView);
    int used = 0;
    int tracked = 0;
    for (int i = 0; i < sky.inView; ++i) {
        const SkySatellite& s = sky.satellites[i];
        FUZZ_CHECK(s.number > 0);
        FUZZ_CHECK(s.signalCount <= kSkySignalsPerSatellite);
        FUZZ_CHECK(skyColourOf(s) == (skyUsed(s) ? 2 : (s.snr > 15 ? 1 : 0)));
        FUZZ_CHECK(s.status == SatelliteStatusUsed || s.status == SatelliteStatusTracked ||
                   s.status == SatelliteStatusInView);
        FUZZ_CHECK((s.status == SatelliteStatusTracked) == (!skyUsed(s) && s.snr > 0));
        uint8_t strongest = 0;
        for (int k = 0; k < s.signalCount; ++k) {
            strongest = s.signals[k].snr > strongest ? s.signals[k].snr : strongest;
        }
        FUZZ_CHECK(s.signalCount == kSkySignalsPerSatellite || strongest == s.snr);
        if (s.positionKnown) {
            FUZZ_CHECK(s.elevation >= 0 && s.elevation <= 90 && s.azimuth >= 0 && s.azimuth < 360);
        }
        if (i > 0) {
            const SkySatellite& p = sky.satellites[i - 1];
            FUZZ_CHECK(p.system < s.system || (p.system == s.system && p.number < s.number));
        }
        used += skyUsed(s) ? 1 : 0;
        tracked += (skyUsed(s) || s.snr > 0) ? 1 : 0;
    }
    FUZZ_CHECK(used == sky.used && tracked == sky.tracked);
    note("Y" + std::to_string(sky.inView) + "/" + std::to_string(sky.used));
}
void checkUtc(const ReceiverClock& clock)
{
    const ReceiverUtc utc = clock.utc();
    FUZZ_CHECK(utc.valid);
    FUZZ_CHECK(utc.leapSeconds >= 0 && utc.leapSeconds <= 60);
    if (utc.fromGps) {
        FUZZ_CHECK(utc.time.hour >= 0 && utc.time.hour < 24);
        FUZZ_CHECK(utc.time.minute >= 0 && utc.time.minute < 60);
        FUZZ_CHECK(utc.time.date.month >= 1 && utc.time.date.month <= 12);
        FUZZ_CHECK(utc.time.date.day >= 1 && utc.time.date.day <= 31);
    }
}
void onRmc(NmeaStreamParser&, RmcRecord rmc)
{
    CivilDateTime utc{};
    if (receiverClock != nullptr && nmeaUtcFromRmc(rmc, utc)) {
        receiverClock->noteNmeaUtc(utc, 5000);
        checkUtc(*receiverClock);
    }
}
void onZda(NmeaStreamParser&, ZdaRecord zda)
{
    note("Z" + std::to_string(zda.year));
    CivilDateTime utc{};
    if (receiverClock != nullptr && nmeaUtcFromZda(zda, utc)) {
        receiverClock->noteNmeaUtc(utc, 4500);
        checkUtc(*receiverClock);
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
    if (receiverClock != nullptr && nav.timeOfWeekHundredths < 60480000u) {
        receiverClock->noteGpsTimeMs(nav.gpsWeek, int64_t{nav.timeOfWeekHundredths} * 10, 4000);
        checkUtc(*receiverClock);
    }
}
void onTracker(SirfStreamParser&, TrackerRecord tracker)
{
    note("K" + std::to_string(tracker.gpsWeek));
    for (int i = 0; i < kSatelliteSlots; ++i) {
        checkRow(sirfSatelliteRow(tracker.channels[i], i));
        skyPosition(tracker.channels[i].elevation, tracker.channels[i].azimuth);
    }
}
void onGeodeticNav(SirfStreamParser&, GeodeticNavRecord nav)
{
    note("G" + std::to_string(nav.extendedWeek));
    // The program hands on only calendar dates; anything may come as the leap seconds.
    if (receiverClock != nullptr && nav.utcMonth >= 1 && nav.utcMonth <= 12 && nav.utcDay >= 1 &&
        nav.utcDay <= 31 && nav.utcYear <= 9999) {
        receiverClock->noteReceiverUtc(
            nav.extendedWeek, nav.timeOfWeek,
            CivilDateTime{CivilDate{nav.utcYear, nav.utcMonth, nav.utcDay}, nav.utcHour,
                          nav.utcMinute, nav.utcSecond});
        FUZZ_CHECK(receiverClock->leapSeconds() >= 0 && receiverClock->leapSeconds() <= 60);
    }
}
void onClock(SirfStreamParser&, ClockStatusRecord clock)
{
    note("C" + std::to_string(clock.gpsWeek));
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
    nmea.onSky = onSky;
    nmea.onRmc = onRmc;
    nmea.onZda = onZda;
    sirf.onFixChange = onSirfFix;
    sirf.onText = onText;
    sirf.onGoodFrame = onGoodFrame;
    sirf.onNavData = onNavData;
    sirf.onTracker = onTracker;
    sirf.onClockStatus = onClock;
    sirf.onGeodeticNav = onGeodeticNav;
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
    ReceiverClock clock;
    clock.setReferenceDate({2026, 12, 24});
    receiverClock = &clock;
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
        FUZZ_CHECK(dispatcher.baudIndex() < static_cast<uint32_t>(kOfferedBaudCount));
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
    receiverClock = nullptr;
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
