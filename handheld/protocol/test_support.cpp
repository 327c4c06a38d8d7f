#include "test_support.h"

#include <cstdio>

namespace {

std::vector<std::string> recordedEvents;

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string number(double value)
{
    return format("%.10g", value);
}
std::string single(float value)
{
    return format("%.7g", value);
}
std::string integer(long long value)
{
    return std::to_string(value);
}
std::string letter(char c)
{
    return c == '\0' ? std::string("-") : std::string(1, c);
}

std::string printable(const char* text)
{
    std::string out;
    for (; *text != '\0'; ++text) {
        if (*text == '\r') {
            out += "\\r";
        } else if (*text == '\n') {
            out += "\\n";
        } else {
            out += *text;
        }
    }
    return out;
}

void record(std::string event)
{
    recordedEvents.push_back(std::move(event));
}

}  // namespace

std::vector<std::string>& events()
{
    return recordedEvents;
}

std::string describe(const NmeaTimeOfDay& time)
{
    return integer(time.hours) + ":" + integer(time.minutes) + ":" + number(time.seconds);
}

std::string describe(const GgaRecord& r)
{
    return describe(r.time) + " " + number(r.latitude) + " " + letter(r.latitudeHemisphere) + " " +
           number(r.longitude) + " " + letter(r.longitudeHemisphere) + " q" + integer(r.quality) +
           " sats " + integer(r.satellitesUsed) + " hdop " + number(r.hdop) + " alt " +
           number(r.altitude) + " " + letter(r.altitudeUnit) + " sep " + number(r.geoidSeparation) +
           " " + letter(r.geoidUnit) + " dgps " + number(r.dgpsAge) + " " + integer(r.dgpsStation);
}

std::string describe(const GllRecord& r)
{
    return number(r.latitude) + " " + letter(r.latitudeHemisphere) + " " + number(r.longitude) +
           " " + letter(r.longitudeHemisphere) + " " + describe(r.time) + " " + letter(r.status);
}

std::string describe(const GsaRecord& r)
{
    std::string text = letter(r.mode) + " " + integer(r.fixType) + " [";
    for (int i = 0; i < kSatelliteSlots; ++i) {
        text += (i ? "," : "") + integer(r.usedPrn[i]);
    }
    return text + "] " + number(r.pdop) + " " + number(r.hdop) + " " + number(r.vdop);
}

std::string describe(const GsvRecord& r)
{
    std::string text = integer(r.totalMessages) + "/" + integer(r.messageNumber) + " in view " +
                       integer(r.satellitesInView);
    for (const GsvSatellite& s : r.satellites) {
        text += " (" + integer(s.prn) + " " + integer(s.elevation) + " " + integer(s.azimuth) +
                " " + integer(s.snr) + " s" + integer(s.status) + ")";
    }
    return text;
}

std::string describe(const RmcRecord& r)
{
    return describe(r.time) + " " + letter(r.status) + " " + number(r.latitude) + " " +
           letter(r.latitudeHemisphere) + " " + number(r.longitude) + " " +
           letter(r.longitudeHemisphere) + " " + number(r.speedKnots) + "kn " +
           number(r.courseDegrees) + "deg " + integer(r.year) + "-" + integer(r.month) + "-" +
           integer(r.day) + " var " + number(r.magneticVariation);
}

std::string describe(const VtgRecord& r)
{
    return number(r.courseTrue) + " " + letter(r.courseTrueTag) + " " + number(r.courseMagnetic) +
           " " + letter(r.courseMagneticTag) + " " + number(r.speedKnots) + " " +
           letter(r.speedKnotsTag) + " " + number(r.speedKmh) + " " + letter(r.speedKmhTag);
}

std::string describe(const NavDataRecord& r)
{
    std::string text = integer(r.x) + " " + integer(r.y) + " " + integer(r.z) + " v " +
                       single(r.vx) + " " + single(r.vy) + " " + single(r.vz) + " m1 " +
                       integer(r.mode1) + " hdop " + single(r.hdop) + " m2 " + integer(r.mode2) +
                       " wk " + integer(r.gpsWeek) + " tow " + single(r.timeOfWeek) + " n " +
                       integer(r.satellitesInFix) + " [";
    for (int i = 0; i < kSatelliteSlots; ++i) {
        text += (i ? "," : "") + integer(r.channelPrn[i]);
    }
    return text + "] " + integer(r.hours) + ":" + integer(r.minutes) + ":" + number(r.seconds);
}

std::string describe(const TrackerRecord& r)
{
    std::string text = "wk " + integer(r.gpsWeek) + " tow " + single(r.timeOfWeek) + " ch " +
                       integer(r.channelCount);
    for (const TrackerChannel& c : r.channels) {
        text += " (" + integer(c.prn) + " az " + single(c.azimuth) + " el " + single(c.elevation) +
                " st " + integer(c.state) + " cn0";
        for (uint8_t sample : c.cn0) {
            text += " " + integer(sample);
        }
        text += " avg " + integer(c.averageCn0) + " s" + integer(c.status) + ")";
    }
    return text;
}

std::string describe(const ClockStatusRecord& r)
{
    return "wk " + integer(r.gpsWeek) + " tow " + single(r.timeOfWeek) + " sats " +
           integer(r.satellitesUsed) + " drift " + integer(r.clockDrift) + " bias " +
           integer(r.clockBias) + " est " + integer(r.estimatedGpsTime);
}

void recordAllNmeaEvents(NmeaStreamParser& p)
{
    recordedEvents.clear();
    p.onGga = [](NmeaStreamParser&, GgaRecord r) {
        record("GGA " + describe(r));
    };
    p.onGll = [](NmeaStreamParser&, GllRecord r) {
        record("GLL " + describe(r));
    };
    p.onGsa = [](NmeaStreamParser&, GsaRecord r) {
        record("GSA " + describe(r));
    };
    p.onGsv = [](NmeaStreamParser&, GsvRecord r) {
        record("GSV " + describe(r));
    };
    p.onRmc = [](NmeaStreamParser&, RmcRecord r) {
        record("RMC " + describe(r));
    };
    p.onVtg = [](NmeaStreamParser&, VtgRecord r) {
        record("VTG " + describe(r));
    };
    p.onFixChange = [](NmeaStreamParser&, bool fixed) {
        record(fixed ? "fixed" : "unfixed");
    };
    p.onSentence = [](NmeaStreamParser&, const char* line) {
        record("line " + printable(line));
    };
    p.onNoStart = [](NmeaStreamParser&) {
        record("no start");
    };
    p.onGoodSentence = [](NmeaStreamParser&) {
        record("good sentence");
    };
}

void recordAllSirfEvents(SirfStreamParser& p)
{
    recordedEvents.clear();
    p.onFixChange = [](SirfStreamParser&, bool fixed) {
        record(fixed ? "fixed" : "unfixed");
    };
    p.onText = [](SirfStreamParser&, const char* text) {
        record("text " + printable(text));
    };
    p.onNoSync = [](SirfStreamParser&) {
        record("no sync");
    };
    p.onGoodFrame = [](SirfStreamParser&) {
        record("good frame");
    };
    p.onNavData = [](SirfStreamParser&, NavDataRecord r) {
        record("NAV " + describe(r));
    };
    p.onTracker = [](SirfStreamParser&, TrackerRecord r) {
        record("TRK " + describe(r));
    };
    p.onClockStatus = [](SirfStreamParser&, ClockStatusRecord r) {
        record("CLK " + describe(r));
    };
}

std::vector<uint8_t> sirfFrame(const std::vector<uint8_t>& payload)
{
    uint32_t sum = 0;
    for (uint8_t byte : payload) {
        sum += byte;
    }
    return sirfFrame(payload, static_cast<uint16_t>(sum & 0x7FFF));
}

std::vector<uint8_t> sirfFrame(const std::vector<uint8_t>& payload, uint16_t checksum)
{
    // Sized once and filled by index: growing a four-byte vector by insert makes gcc 12 at -O3
    // warn about a copy it thinks runs past the first allocation.
    const size_t length = payload.size();
    std::vector<uint8_t> frame(length + 8);
    frame[0] = 0xA0;
    frame[1] = 0xA2;
    frame[2] = static_cast<uint8_t>(length >> 8);
    frame[3] = static_cast<uint8_t>(length & 0xFF);
    for (size_t i = 0; i < length; ++i) {
        frame[4 + i] = payload[i];
    }
    frame[4 + length] = static_cast<uint8_t>(checksum >> 8);
    frame[5 + length] = static_cast<uint8_t>(checksum & 0xFF);
    frame[6 + length] = 0xB0;
    frame[7 + length] = 0xB3;
    return frame;
}

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

void appendBytes(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void putWire16(std::vector<uint8_t>& payload, size_t at, uint16_t value)
{
    payload.at(at) = static_cast<uint8_t>(value >> 8);
    payload.at(at + 1) = static_cast<uint8_t>(value & 0xFF);
}

void putWire32(std::vector<uint8_t>& payload, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        payload.at(at + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}
