// The desktop receive pipeline on arbitrary serial bytes: feed and poll in chunks of any
// size, with every hook installed doing what the program does with the records (time,
// coordinates, gauges, sky markers, signal bars).
//
// Beyond memory safety it checks that the lines handed on do not depend on how the bytes
// were cut into chunks, as long as the ring never overflows, and that every satellite
// table an epoch hands out holds together: entries within the table, ordered and unique,
// counts that match the entries, used <= tracked <= in view.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dashboard_geometry.h"
#include "dashboard_text.h"
#include "fuzz_support.h"
#include "gps_clock.h"
#include "nmea_checksum.h"
#include "nmea_decoder.h"

namespace {

std::vector<std::string>* recordedLines = nullptr;
// The PC's UTC clock the GGA time is put on, drawn per input (any date the platform can
// hold, near midnight more often than not) so month, year and leap-day ends are crossed.
CalendarTime pcClock{2026, 12, 31, 23, 59, 30, 500};

CalendarTime pcClockFor(ChunkCutter& cutter)
{
    const uint64_t r = cutter.next();
    CalendarTime pc{};
    pc.year = 1601 + static_cast<int>(r % (30827 - 1601 + 1));
    pc.month = 1 + static_cast<int>((r >> 16) % 12);
    pc.day =
        1 + static_cast<int>((r >> 20) % static_cast<uint64_t>(daysInMonth(pc.year, pc.month)));
    if ((r >> 26) & 1)
        pc.day = (r >> 27) & 1 ? 1 : daysInMonth(pc.year, pc.month);
    pc.hour = static_cast<int>((r >> 28) % 24);
    if ((r >> 33) & 1)
        pc.hour = (r >> 34) & 1 ? 0 : 23;
    pc.minute = static_cast<int>((r >> 35) % 60);
    pc.second = static_cast<int>((r >> 41) % 60);
    pc.milliseconds = static_cast<int>((r >> 47) % 1000);
    return pc;
}
NmeaDecoder* currentDecoder = nullptr;

// The program's guard for readouts taken from a double (speed, course).
uint32_t truncatedUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

void onSentence(const char* line)
{
    // The line is the decoder's buffer: from its start ('$', or '!' of the encapsulated
    // form) to CR LF, no NUL or other control byte inside.
    const NmeaDecoder& d = *currentDecoder;
    FUZZ_CHECK(line == d.lineBuffer);
    const int32_t n = d.lineLength;
    FUZZ_CHECK(n >= 3 && n < kNmeaLineSize && (line[0] == '$' || line[0] == '!') &&
               line[n - 2] == '\r' && line[n - 1] == '\n' && line[n] == '\0');
    FUZZ_CHECK(std::strlen(line) == static_cast<size_t>(n));
    if (recordedLines != nullptr)
        recordedLines->emplace_back(line, static_cast<size_t>(n));
}

void onLine(NmeaDecoder* decoder)
{
    FUZZ_CHECK(decoder == currentDecoder);
    FUZZ_CHECK(terminatedWithin(decoder->lineBuffer, kNmeaLineSize));
}

void onGga(const GgaData* gga)
{
    // As the dashboard takes the time: only a usable field is put on the PC's date.
    const NmeaDecoder& d = *currentDecoder;
    const size_t length = nmeaFieldLength(d.lineBuffer, sizeof d.lineBuffer, 1);
    FUZZ_CHECK(length < sizeof d.lineBuffer);
    if (gpsTimeUsable(length, gga->time.hours, gga->time.minutes, gga->time.seconds)) {
        const CalendarTime& pc = pcClock;
        const CalendarTime t = combineGpsTimeWithPcDate(pc, gga->time.hours, gga->time.minutes,
                                                        clampedGpsSecond(gga->time.seconds));
        FUZZ_CHECK(t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                   t.day <= daysInMonth(t.year, t.month));
        FUZZ_CHECK(t.second >= 0 && t.second <= 59);
        CalendarTime sameDay = t;
        sameDay.year = pc.year;
        sameDay.month = pc.month;
        sameDay.day = pc.day;
        FUZZ_CHECK(t == sameDay || t == shiftDays(sameDay, -1) || t == shiftDays(sameDay, 1));
    }
    char text[kCoordinateTextSize];
    formatCoordinate(gga->latitude, text, sizeof text);
    FUZZ_CHECK(terminatedWithin(text, sizeof text));
    formatCoordinate(gga->longitude, text, sizeof text);
    FUZZ_CHECK(terminatedWithin(text, sizeof text));
}

void onGsa(NmeaDecoder* decoder, const GsaData*)
{
    FUZZ_CHECK(decoder == currentDecoder);
}

void onGsv(const GsvData* gsv)
{
    FUZZ_CHECK(gsv->messageNumber != 0 && gsv->messageNumber == gsv->totalMessages);
    for (const GsvSlot& slot : gsv->slots) {
        const PixelPoint p = skyPosition(slot.elevation, slot.azimuth);
        FUZZ_CHECK(std::abs(p.x - kSkyZenith.x) <= kSkyHorizonRadius + 1);
        FUZZ_CHECK(std::abs(p.y - kSkyZenith.y) <= kSkyHorizonRadius + 1);
        const int h = signalBarHeight(slot.snr);
        FUZZ_CHECK(h >= 0 && h <= kSignalBarHeight);
        FUZZ_CHECK(slot.status >= SatelliteStatusNone && slot.status <= SatelliteStatusUsed);
    }
}

void onRmc(const RmcData* rmc)
{
    const double degrees = courseNeedleDegrees(truncatedUnsigned(rmc->courseOverGround));
    FUZZ_CHECK(std::isfinite(degrees));
    needleTriangle(kCourseGaugeCentre, degrees);
}

void onVtg(const VtgData* vtg)
{
    const double degrees = speedNeedleDegrees(truncatedUnsigned(vtg->speedKmh));
    FUZZ_CHECK(std::isfinite(degrees));
    needleTriangle(kSpeedGaugeCentre, degrees);
}

void onZda(NmeaDecoder* decoder, const ZdaData*)
{
    FUZZ_CHECK(decoder == currentDecoder);
}

// What the sentences without a hook leave in the decoder, after each poll.
void checkStoredRecords(const NmeaDecoder& decoder)
{
    FUZZ_CHECK(decoder.lineError == kLineErrorNone || decoder.lineError == kLineErrorHighBitByte ||
               decoder.lineError == kLineErrorTooLong);
    FUZZ_CHECK(terminatedWithin(decoder.proprietaryText, kNmeaLineSize));
    FUZZ_CHECK(decoder.proprietaryText[0] == '\0' ||
               std::strncmp(decoder.proprietaryText, "$ZRQ,", 5) == 0);
    FUZZ_CHECK(terminatedWithin(decoder.GnsData.modes, kGnsModeSize));
    FUZZ_CHECK(decoder.GnsData.fixQuality <= 8);
}

void onSky(NmeaDecoder* decoder, const SkyView* sky)
{
    FUZZ_CHECK(decoder == currentDecoder && sky == &decoder->skyView);
    FUZZ_CHECK(sky->satelliteCount <= kSkySatelliteCapacity);
    SkyCounts systems[kGnssSystemCount] = {};
    SkyCounts total = {};
    for (int i = 0; i < sky->satelliteCount; ++i) {
        const SkySatellite& s = sky->satellites[i];
        const int system = static_cast<int>(s.system);
        FUZZ_CHECK(system >= 0 && system < kGnssSystemCount);
        if (i > 0) {
            const SkySatellite& p = sky->satellites[i - 1];
            FUZZ_CHECK(p.system < s.system || (p.system == s.system && p.number < s.number));
        }
        FUZZ_CHECK(s.number >= 1 && s.number <= 999);
        FUZZ_CHECK(s.signalCount >= 1 && s.signalCount <= kSkySignalsPerSatellite);
        uint8_t best = 0;
        for (int k = 0; k < s.signalCount; ++k) {
            FUZZ_CHECK(s.signals[k].signalId <= 15 && s.signals[k].snr <= 99);
            for (int j = 0; j < k; ++j)
                FUZZ_CHECK(s.signals[j].signalId != s.signals[k].signalId);
            best = s.signals[k].snr > best ? s.signals[k].snr : best;
        }
        FUZZ_CHECK(s.snr == best);
        if (s.positionKnown)
            FUZZ_CHECK(s.elevation >= -90 && s.elevation <= 90 && s.azimuth <= 359);
        else
            FUZZ_CHECK(s.elevation == 0 && s.azimuth == 0);
        FUZZ_CHECK(s.status == SatelliteStatusInView || s.status == SatelliteStatusTracked ||
                   s.status == SatelliteStatusUsed);
        FUZZ_CHECK(s.status != SatelliteStatusTracked || s.snr > 0);
        FUZZ_CHECK(s.status != SatelliteStatusInView || s.snr == 0);
        FUZZ_CHECK(findSkySatellite(*sky, s.system, s.number) == &s);
        // As the sky view places a marker.
        if (s.positionKnown) {
            const PixelPoint p = skyPosition(s.elevation, s.azimuth);
            FUZZ_CHECK(std::abs(p.x - kSkyZenith.x) <= kSkyHorizonRadius + 1);
            FUZZ_CHECK(std::abs(p.y - kSkyZenith.y) <= kSkyHorizonRadius + 1);
        }
        for (SkyCounts* c : {&systems[system], &total}) {
            ++c->inView;
            c->tracked = static_cast<uint16_t>(c->tracked + (s.status != SatelliteStatusInView));
            c->used = static_cast<uint16_t>(c->used + (s.status == SatelliteStatusUsed));
        }
    }
    for (int k = 0; k < kGnssSystemCount; ++k) {
        const SkyCounts& c = sky->systems[k];
        FUZZ_CHECK(c.inView == systems[k].inView && c.tracked == systems[k].tracked &&
                   c.used == systems[k].used);
        FUZZ_CHECK(c.used <= c.tracked && c.tracked <= c.inView);
    }
    FUZZ_CHECK(sky->total.inView == total.inView && sky->total.tracked == total.tracked &&
               sky->total.used == total.used);
    FUZZ_CHECK(sky->total.inView == sky->satelliteCount);
    // Nothing beyond the entries is left over from an earlier epoch.
    for (int i = sky->satelliteCount; i < kSkySatelliteCapacity; ++i)
        FUZZ_CHECK(sky->satellites[i].number == 0 && sky->satellites[i].signalCount == 0);
}

std::unique_ptr<NmeaDecoder> makeDecoder(bool logBadChecksum)
{
    auto decoder = std::make_unique<NmeaDecoder>();
    decoder->logBadChecksum = logBadChecksum;
    decoder->onLine = onLine;
    decoder->onSentence = onSentence;
    decoder->onGga = onGga;
    decoder->onGsa = onGsa;
    decoder->onGsv = onGsv;
    decoder->onRmc = onRmc;
    decoder->onVtg = onVtg;
    decoder->onZda = onZda;
    decoder->onSky = onSky;
    return decoder;
}

uint32_t ringHeld(const ReceiveRing& ring)
{
    return (ring.writeIndex.load() + kReceiveRingSize - ring.readIndex.load()) % kReceiveRingSize;
}

// Chunks that always fit (the poll drains the ring after each), so no byte is lost.
std::vector<std::string> linesFedInChunks(const uint8_t* data, size_t size, bool acceptBad,
                                          ChunkCutter* cutter)
{
    std::vector<std::string> lines;
    auto decoder = makeDecoder(acceptBad);
    currentDecoder = decoder.get();
    recordedLines = &lines;
    size_t at = 0;
    while (at < size) {
        size_t n =
            cutter != nullptr ? cutter->chunkSize(kReceiveRingSize - 1) : kReceiveRingSize - 1;
        if (n > size - at)
            n = size - at;
        FUZZ_CHECK(decoder->feed(data + at, static_cast<uint32_t>(n)));
        decoder->poll();
        checkStoredRecords(*decoder);
        FUZZ_CHECK(decoder->ReceiveRing.isEmpty());
        FUZZ_CHECK(decoder->lineLength >= 0 && decoder->lineLength < kNmeaLineSize - 1);
        at += n;
    }
    recordedLines = nullptr;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChunkCutter cutter(data, size, 0x5eed);
    const bool acceptBad = (cutter.next() & 1) != 0;
    pcClock = pcClockFor(cutter);

    const std::vector<std::string> whole = linesFedInChunks(data, size, acceptBad, nullptr);
    const std::vector<std::string> cut = linesFedInChunks(data, size, acceptBad, &cutter);
    FUZZ_CHECK(whole == cut);
    // Only a line with a wrong sum is kept from the parsers; the log may still show it.
    if (!acceptBad) {
        for (const std::string& line : whole)
            FUZZ_CHECK(line.size() >= 2 &&
                       nmeaChecksumAccepted(checkNmeaChecksum(line.data(), line.size() - 2)));
    }

    // Now as the serial thread may really deliver: chunks larger than the room left, several
    // chunks between polls. What does not fit is dropped and reported.
    auto decoder = makeDecoder(true);
    currentDecoder = decoder.get();
    size_t at = 0;
    while (at < size) {
        size_t n = cutter.chunkSize(3 * kReceiveRingSize);
        if (n > size - at)
            n = size - at;
        const uint32_t before = ringHeld(decoder->ReceiveRing);
        const uint32_t room = kReceiveRingSize - 1 - before;
        const bool stored = decoder->feed(data + at, static_cast<uint32_t>(n));
        FUZZ_CHECK(stored == (n <= room));
        FUZZ_CHECK(ringHeld(decoder->ReceiveRing) == (stored ? before + n : kReceiveRingSize - 1));
        if ((cutter.next() & 3) != 0) {
            decoder->poll();
            checkStoredRecords(*decoder);
            FUZZ_CHECK(decoder->ReceiveRing.isEmpty());
        }
        at += n;
    }
    decoder->poll();
    checkStoredRecords(*decoder);
    currentDecoder = nullptr;
    return 0;
}
