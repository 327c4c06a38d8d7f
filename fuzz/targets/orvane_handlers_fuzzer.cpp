// The handlers the handheld program installs, run as the program runs them: the navigation
// feed (every record to the navigation view's texts, with the receiver clock's GPS-to-UTC
// and week resolution over any PC date), the sky table to the signal level view's rows and
// disc layout, the receiver watch fed from the detection handlers and the fix changes, and
// the switch verifier fed with the units heard at each setting it listens to.
//
// Input: byte 0 the mode ('0' detect, '1' NMEA, '2' SiRF), bytes 1-3 the PC's date (a year
// from 1980 to 2235, month, day), byte 4 the tick step in milliseconds between chunks; the
// rest is the receiver's stream.
#include <memory>

#include "fuzz_support.h"
#include "navigation_feed.h"
#include "receive_dispatch.h"
#include "receiver_watch.h"
#include "sky_plot.h"
#include "switch_verification.h"

namespace {

class QuietPort : public PortControl {
public:
    bool setBaudRate(int32_t baud) override
    {
        FUZZ_CHECK(baud == 4800 || baud == 9600 || baud == 19200 || baud == 38400 || baud == 57600);
        return true;
    }
    void purgeReceiveQueue() override {}
};

NavigationFeed* feed = nullptr;
ReceiverWatch* watch = nullptr;
SwitchVerifier* verifier = nullptr;
uint32_t now = 0;

template <size_t N>
void checkText(const char (&text)[N])
{
    FUZZ_CHECK(terminatedWithin(text, N));
}

void shown(const NavigationTexts& t, void*)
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

void heard(int32_t protocol, bool fixed)
{
    watch->noteValidUnit(now);
    watch->noteFix(fixed, now);
    verifier->onValidUnit(protocol, now);
}

void onGga(NmeaStreamParser&, GgaRecord r)
{
    feed->onGga(r);
}
void onGsa(NmeaStreamParser&, GsaRecord r)
{
    feed->onGsa(r);
}
void onRmc(NmeaStreamParser&, RmcRecord r)
{
    feed->onRmc(r, now);
}
void onVtg(NmeaStreamParser&, VtgRecord r)
{
    feed->onVtg(r);
}
void onZda(NmeaStreamParser&, ZdaRecord r)
{
    feed->onZda(r, now);
}
void onSky(NmeaStreamParser&, const SkyTable& sky)
{
    feed->onSky(sky);
    FUZZ_CHECK(sky.inView <= kSkyCapacity && sky.used <= sky.tracked && sky.tracked <= sky.inView);
    static SkyPoint points[kSkyCapacity];
    for (int i = 0; i < sky.inView; ++i) {
        const SatelliteRowTexts row = skySatelliteRow(sky.satellites[i], i % kTableEntriesShown);
        for (int c = 0; c < row.cellCount; ++c)
            checkText(row.cell[c]);
        FUZZ_CHECK(snrBarLength(sky.satellites[i].snr) <= kSnrBarMax);
        points[i] = skyPosition(sky.satellites[i].elevation, sky.satellites[i].azimuth);
    }
    const int radius = separateDiscs(points, sky.inView);
    FUZZ_CHECK(radius == kDiscRadius || radius == kCrowdedDiscRadius);
}
void onGoodSentence(NmeaStreamParser& parser)
{
    heard(ProtocolNmea, parser.fixFlag());
}
void onNavData(SirfStreamParser&, NavDataRecord r)
{
    feed->onNavData(r, now);
    const ReceiverUtc utc = feed->clock().utc();
    if (utc.valid) {
        FUZZ_CHECK(utc.time.hour >= 0 && utc.time.hour < 24 && utc.time.minute >= 0 &&
                   utc.time.minute < 60);
        FUZZ_CHECK(utc.time.date.month >= 1 && utc.time.date.month <= 12);
    }
}
void onGeodeticNav(SirfStreamParser&, GeodeticNavRecord r)
{
    feed->onGeodeticNav(r);
    FUZZ_CHECK(feed->clock().leapSeconds() >= 0 && feed->clock().leapSeconds() <= 60);
}
void onTracker(SirfStreamParser&, TrackerRecord r)
{
    for (int i = 0; i < kSatelliteSlots; ++i) {
        const SatelliteRowTexts row = sirfSatelliteRow(r.channels[i], i);
        for (int c = 0; c < row.cellCount; ++c)
            checkText(row.cell[c]);
    }
}
void onGoodFrame(SirfStreamParser& parser)
{
    heard(ProtocolSirf, parser.fixFlag());
}
// The program shows "Connect..." here; what matters is that they run.
void onNoStart(NmeaStreamParser& parser)
{
    FUZZ_CHECK(parser.streamBuffer().count >= 0);
}
void onNoSync(SirfStreamParser& parser)
{
    FUZZ_CHECK(parser.streamBuffer().count >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int32_t mode = data[0] % 3;
    const CivilDate pcDate{1980 + data[1], 1 + data[2] % 12, 1 + data[3] % 28};
    const uint32_t step = data[4];
    data += 5;
    size -= 5;

    auto nmea = std::make_unique<NmeaStreamParser>();
    auto sirf = std::make_unique<SirfStreamParser>();
    auto navigation = std::make_unique<NavigationFeed>();
    ReceiverWatch receiverWatch;
    SwitchVerifier switchVerifier;
    feed = navigation.get();
    watch = &receiverWatch;
    verifier = &switchVerifier;
    feed->setSink(shown, nullptr);
    feed->setReferenceDate(pcDate);
    nmea->onGga = onGga;
    nmea->onGsa = onGsa;
    nmea->onRmc = onRmc;
    nmea->onVtg = onVtg;
    nmea->onZda = onZda;
    nmea->onSky = onSky;
    nmea->onGoodSentence = onGoodSentence;
    nmea->onNoStart = onNoStart;
    sirf->onNavData = onNavData;
    sirf->onTracker = onTracker;
    sirf->onGeodeticNav = onGeodeticNav;
    sirf->onGoodFrame = onGoodFrame;
    sirf->onNoSync = onNoSync;

    QuietPort port;
    ReceiveDispatcher dispatcher(*nmea, *sirf, port);
    now = 0xFFFFF000u;  // the tick counter wraps during the run
    receiverWatch.opened(now);
    switchVerifier.beginSwitch(LinkSetting{ProtocolSirf, 38400}, LinkSetting{ProtocolNmea, 9600},
                               now);
    ChunkCutter cutter(data, size, static_cast<uint64_t>(mode));
    size_t at = 0;
    while (at < size) {
        size_t n = cutter.chunkSize(2047);
        if (n > size - at)
            n = size - at;
        const LinkSetting listening = switchVerifier.listening();
        if (!switchVerifier.finished() && listening.protocol == kListenBoth) {
            dispatcher.dispatchReceived(ProtocolNmea, data + at, n);
            dispatcher.dispatchReceived(ProtocolSirf, data + at, n);
        } else {
            dispatcher.dispatchReceived(mode, data + at, n);
        }
        now += step * 50;
        receiverWatch.tick(now);
        receiverWatch.silentHuntStepDue(now);
        switchVerifier.advance(now);
        char text[kSwitchTextSize];
        switchResultText(switchVerifier, text);
        checkText(text);
        at += n;
    }
    feed = nullptr;
    watch = nullptr;
    verifier = nullptr;
    return 0;
}
