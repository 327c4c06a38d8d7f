#include "dashboard_readings.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gps_clock.h"
#include "nmea_decoder.h"

DashboardReadings* dashboardReadings = nullptr;
uint32_t (*dashboardClock)() = nullptr;
void (*dashboardChanged)(uint32_t areas) = nullptr;

namespace {

NmeaDecoder* installedDecoder = nullptr;
void (*chainedSentence)(const char* line) = nullptr;

// Epochs longer than this are a receiver that stalled, not a slow rate.
constexpr uint32_t kLongestEpochMs = 30000;

uint32_t now()
{
    return dashboardClock ? dashboardClock() : 0;
}

void report(uint32_t areas)
{
    if (areas && dashboardChanged)
        dashboardChanged(areas);
}

void stamp(Stamp& s, uint32_t at)
{
    s.known = true;
    s.at = at;
}

// Truncated toward zero; negative or absurd values give 0 or the largest value instead of
// an undefined conversion.
uint32_t truncatedUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

bool takeTime(DashboardReadings& r, const GgaData& gga, uint32_t at)
{
    // An empty or short time field parses as 00:00:00; that is no time at all.
    if (!installedDecoder)
        return false;
    const size_t width = installedDecoder->lineFields().length(1);
    if (!gpsTimeUsable(width, gga.time.hours, gga.time.minutes, gga.time.seconds))
        return false;
    r.utcTime = gga.time;
    stamp(r.time, at);
    return true;
}

}  // namespace

void dashboardOnGga(const GgaData* gga)
{
    DashboardReadings* r = dashboardReadings;
    if (!r || !gga)
        return;
    const uint32_t at = now();
    uint32_t areas = kAreaFix | kAreaQuality;
    if (takeTime(*r, *gga, at))
        areas |= kAreaTime;

    if (r->fix.known) {
        const uint32_t gap = at - r->fix.at;
        r->epochMs = gap <= kLongestEpochMs ? gap : 0;
    }
    const bool hadFix = r->fixValid && r->fix.known;
    r->fixQuality = gga->fixQuality;
    r->fixValid = gga->fixQuality != 0;
    if (!r->fixValid && hadFix)
        stamp(r->fixLost, at);
    stamp(r->fix, at);

    double latitude = 0.0, longitude = 0.0;
    if (r->fixValid && nmeaToDegrees(gga->latitude, gga->northSouth, true, latitude) &&
        nmeaToDegrees(gga->longitude, gga->eastWest, false, longitude)) {
        r->latitude = latitude;
        r->longitude = longitude;
        stamp(r->position, at);
        areas |= kAreaPosition;
    }

    r->satellitesUsed = gga->satellitesUsed;
    if (gga->hdop > 0.0 && std::isfinite(gga->hdop)) {
        r->hdop = gga->hdop;
        r->hdopKnown = true;
    }
    if (r->fixValid && std::isfinite(gga->altitude)) {
        r->altitude = gga->altitude;
        r->altitudeKnown = true;
    }
    stamp(r->quality, at);
    report(areas);
}

void dashboardOnGsa(NmeaDecoder*, const GsaData* gsa)
{
    DashboardReadings* r = dashboardReadings;
    if (!r || !gsa)
        return;
    r->fixMode = gsa->fixMode <= 3 ? gsa->fixMode : 0;
    if (gsa->pdop > 0.0 && std::isfinite(gsa->pdop) && std::isfinite(gsa->vdop)) {
        r->pdop = gsa->pdop;
        r->vdop = gsa->vdop;
        r->pdopKnown = true;
    }
    if (!r->hdopKnown && gsa->hdop > 0.0 && std::isfinite(gsa->hdop)) {
        r->hdop = gsa->hdop;
        r->hdopKnown = true;
    }
    stamp(r->quality, now());
    report(kAreaQuality | kAreaFix);
}

void dashboardOnGsv(const GsvData* gsv)
{
    DashboardReadings* r = dashboardReadings;
    if (!r || !gsv)
        return;
    r->satellites = *gsv;
    stamp(r->satelliteTable, now());
    report(kAreaSatellites | kAreaQuality);
}

void dashboardOnSky(NmeaDecoder*, const SkyView* sky)
{
    DashboardReadings* r = dashboardReadings;
    if (!r || !sky)
        return;
    r->sky = *sky;
    stamp(r->skyTable, now());
    report(kAreaSatellites | kAreaQuality);
}

namespace {

// The whole seconds of a time field; -1 (no time) for any value no clock shows, NaN included.
int wholeSeconds(double seconds)
{
    return seconds >= 0.0 && seconds < 61.0 ? static_cast<int>(seconds) : -1;
}

}  // namespace

void dashboardOnRmc(const RmcData* rmc)
{
    DashboardReadings* r = dashboardReadings;
    if (!r || !rmc)
        return;
    r->courseDeg = truncatedUnsigned(rmc->courseOverGround);
    stamp(r->course, now());
    const ReceiverDate before = r->date;
    uint32_t areas = kAreaCourse;
    if (receiverDateFromRmc(rmc->date.year, rmc->date.month, rmc->date.day, rmc->time.hours,
                            rmc->time.minutes, wholeSeconds(rmc->time.seconds), r->date) &&
        !sameDay(before, r->date))
        areas |= kAreaTime;
    report(areas);
}

void dashboardOnZda(NmeaDecoder*, const ZdaData* zda)
{
    DashboardReadings* r = dashboardReadings;
    if (!r || !zda)
        return;
    const ReceiverDate before = r->date;
    if (receiverDateFromZda(zda->date.year, zda->date.month, zda->date.day, zda->time.hours,
                            zda->time.minutes, wholeSeconds(zda->time.seconds), r->date) &&
        !sameDay(before, r->date))
        report(kAreaTime);
}

void dashboardOnVtg(const VtgData* vtg)
{
    DashboardReadings* r = dashboardReadings;
    if (!r || !vtg)
        return;
    r->speedKmh = truncatedUnsigned(vtg->speedKmh);
    stamp(r->speed, now());
    report(kAreaSpeed);
}

void dashboardOnSentence(const char* line)
{
    // A line with a wrong checksum comes only for the log: no reading takes it.
    const bool damaged =
        installedDecoder && installedDecoder->lineChecksum() == NmeaChecksum::Wrong;
    if (dashboardReadings && !damaged) {
        stamp(dashboardReadings->sentence, now());
        slowLineSentence(dashboardReadings->slowLine, line);
    }
    if (chainedSentence)
        chainedSentence(line);
}

void installDashboardHooks(NmeaDecoder& decoder, void (*onSentence)(const char* line))
{
    installedDecoder = &decoder;
    chainedSentence = onSentence;
    decoder.onSentence = dashboardOnSentence;
    decoder.onGga = dashboardOnGga;
    decoder.onGsa = dashboardOnGsa;
    decoder.onGsv = dashboardOnGsv;
    decoder.onSky = dashboardOnSky;
    decoder.onRmc = dashboardOnRmc;
    decoder.onZda = dashboardOnZda;
    decoder.onVtg = dashboardOnVtg;
}

void clearReadings(DashboardReadings& readings)
{
    const bool connected = readings.connected;
    const uint32_t connectedAt = readings.connectedAt;
    // memset so the satellite slots' padding is zero too: they are compared byte for byte.
    std::memset(&readings, 0, sizeof readings);
    readings.connected = connected;
    readings.connectedAt = connectedAt;
}

uint32_t noteConnection(DashboardReadings& readings, bool connected, uint32_t at)
{
    if (connected == readings.connected)
        return 0;
    readings.connected = connected;
    if (connected) {
        readings.connectedAt = at;
        // What is known from an earlier session stays as "last known" until replaced,
        // but nothing of it counts as heard on this connection.
        readings.sentence.known = false;
        readings.fixLost.known = false;
        resetSlowLine(readings.slowLine);
        return kAreaFix;
    }
    readings.fixValid = false;
    readings.fixMode = 0;
    readings.satellitesUsed = 0;
    std::memset(&readings.satellites, 0, sizeof readings.satellites);
    readings.satelliteTable.known = false;
    std::memset(&readings.sky, 0, sizeof readings.sky);
    readings.skyTable.known = false;
    return kAreaFix | kAreaSatellites | kAreaQuality | kAreaPosition | kAreaTime | kAreaSpeed |
           kAreaCourse;
}

bool readingStale(const DashboardReadings& readings, const Stamp& s, uint32_t at)
{
    return !readings.connected || readingAged(readings, s, at);
}

bool readingAged(const DashboardReadings& readings, const Stamp& s, uint32_t at)
{
    if (!s.known)
        return true;
    uint32_t bound = kStaleAfterMs;
    if (readings.epochMs > 0 && readings.epochMs * 3 > bound)
        bound = readings.epochMs * 3;
    return at - s.at >= bound;
}

bool fixLampLit(const DashboardReadings& readings, uint32_t at)
{
    return readings.connected && readings.fixValid && !readingStale(readings, readings.fix, at);
}

FixKind fixKind(const DashboardReadings& readings)
{
    if (!readings.fixValid)
        return kFixNone;
    if (readings.fixQuality == 2)
        return kFixDifferential;
    if (readings.fixMode == 2)
        return kFix2D;
    return kFix3D;
}

int satellitesUsed(const DashboardReadings& readings)
{
    // GGA's count stops at 12 on many receivers; the merged table counts every system.
    if (readings.skyTable.known && readings.sky.epoch > 0) {
        if (readings.sky.total.used > 0)
            return readings.sky.total.used;
        // Never more used than in view: the GSA lines may be what a slow line lost.
        return std::min<int>(readings.satellitesUsed, readings.sky.total.inView);
    }
    return readings.satellitesUsed;
}

int satellitesInView(const DashboardReadings& readings)
{
    if (readings.skyTable.known && readings.sky.epoch > 0)
        return readings.sky.total.inView;
    return readings.satellites.satellitesInView;
}

int satellitesTracked(const DashboardReadings& readings)
{
    if (readings.skyTable.known && readings.sky.epoch > 0)
        return readings.sky.total.tracked;
    const int n = readings.satellites.satellitesInView < kGsvSlotCount
                      ? readings.satellites.satellitesInView
                      : kGsvSlotCount;
    int tracked = 0;
    for (int i = 0; i < n; ++i) {
        const GsvSlot& s = readings.satellites.slots[i];
        if (s.prn != 0 && (s.status == SatelliteStatusTracked || s.status == SatelliteStatusUsed))
            ++tracked;
    }
    return tracked;
}

bool nmeaToDegrees(double nmeaValue, char hemisphere, bool latitude, double& degrees)
{
    if (!std::isfinite(nmeaValue) || nmeaValue < 0.0)
        return false;
    double sign = 1.0;
    if (latitude) {
        if (hemisphere == 'S')
            sign = -1.0;
        else if (hemisphere != 'N')
            return false;
    } else {
        if (hemisphere == 'W')
            sign = -1.0;
        else if (hemisphere != 'E')
            return false;
    }
    const double whole = std::floor(nmeaValue / 100.0);
    const double minutes = nmeaValue - whole * 100.0;
    if (minutes >= 60.0)
        return false;
    const double value = whole + minutes / 60.0;
    if (value > (latitude ? 90.0 : 180.0))
        return false;
    degrees = sign * value;
    return true;
}

bool formatDegrees(double degrees, bool latitude, char* out, size_t outSize)
{
    if (outSize == 0)
        return false;
    out[0] = '\0';
    const double limit = latitude ? 90.0 : 180.0;
    if (!std::isfinite(degrees) || std::fabs(degrees) > limit)
        return false;
    const bool negative = std::signbit(degrees);
    const char letter = latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.5f %c", std::fabs(degrees), letter);
    if (length < 0 || static_cast<size_t>(length) >= outSize)
        return false;
    std::memcpy(out, text, static_cast<size_t>(length) + 1);
    return true;
}

void formatReceiverStatus(const DashboardReadings& r, uint32_t at, char* out, size_t outSize)
{
    if (outSize == 0)
        return;
    if (!r.connected) {
        std::snprintf(out, outSize, "not connected");
        return;
    }
    if (!r.sentence.known) {
        std::snprintf(out, outSize, "%s",
                      at - r.connectedAt >= kSilentAfterMs ? "receiver silent"
                                                           : "waiting for data");
        return;
    }
    if (readingStale(r, r.sentence, at)) {
        std::snprintf(out, outSize, "no data for %u s",
                      static_cast<unsigned>((at - r.sentence.at) / 1000));
        return;
    }
    int cutPercent = 0;
    uint32_t rate = 0;
    if (slowLineVerdict(r.slowLine, cutPercent, rate)) {
        // The box holds two short lines; the help page says it in full.
        std::snprintf(out, outSize, "line too slow: %d %% cut, use %u", cutPercent,
                      static_cast<unsigned>(rate));
        return;
    }
    if (!r.fixValid || readingStale(r, r.fix, at)) {
        uint32_t since = r.connectedAt;
        if (r.fixValid)
            since = r.fix.at;
        else if (r.fixLost.known)
            since = r.fixLost.at;
        std::snprintf(out, outSize, "no fix for %u s (tracking %d)",
                      static_cast<unsigned>((at - since) / 1000), satellitesTracked(r));
        return;
    }
    static const char* const kKinds[] = {"no fix", "2D fix", "3D fix", "DGPS fix"};
    std::snprintf(out, outSize, "%s", kKinds[fixKind(r)]);
}

bool formatSlowLineWords(const DashboardReadings& r, char* out, size_t outSize)
{
    if (outSize == 0)
        return false;
    out[0] = '\0';
    int cutPercent = 0;
    uint32_t rate = 0;
    if (!r.connected || !slowLineVerdict(r.slowLine, cutPercent, rate))
        return false;
    const int length = std::snprintf(
        out, outSize, "line too slow for this receiver's output: %d %% of epochs cut, use %u",
        cutPercent, static_cast<unsigned>(rate));
    return length > 0 && static_cast<size_t>(length) < outSize;
}

void formatFixLine(const DashboardReadings& r, char* out, size_t outSize)
{
    if (outSize == 0)
        return;
    static const char* const kKinds[] = {"no fix", "2D fix", "3D fix", "DGPS fix"};
    const int length =
        std::snprintf(out, outSize, "%s  %d/%d used", r.fix.known ? kKinds[fixKind(r)] : "--",
                      satellitesUsed(r), satellitesInView(r));
    if (length < 0 || static_cast<size_t>(length) >= outSize || !r.altitudeKnown)
        return;
    std::snprintf(out + length, outSize - static_cast<size_t>(length), "  alt %.1f m", r.altitude);
}

void formatDopLine(const DashboardReadings& r, char* out, size_t outSize)
{
    if (outSize == 0)
        return;
    out[0] = '\0';
    // Without a fix the dilutions describe nothing (receivers send 99.9 or the last fix's).
    if (!r.hdopKnown || !r.fixValid || r.fixMode == 1)
        return;
    const int length = std::snprintf(out, outSize, "HDOP %.1f", r.hdop);
    if (length < 0 || static_cast<size_t>(length) >= outSize || !r.pdopKnown)
        return;
    std::snprintf(out + length, outSize - static_cast<size_t>(length), "  PDOP %.1f  VDOP %.1f",
                  r.pdop, r.vdop);
}
