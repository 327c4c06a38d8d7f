// Writes every hook call of one decoder, with the whole record it hands out, as one line
// of stable text, so a replayed capture can be compared with a checked-in transcript and
// any change in behaviour shows as a diff. Reals are printed with 17 significant digits:
// two runs agree to the byte only when the values do.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "nmea_decoder.h"

namespace replay {

// The transcript being written; hooks carry no context pointer, so there is one at a time.
inline std::string*& currentTranscript()
{
    static std::string* transcript = nullptr;
    return transcript;
}

inline void appendf(std::string& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
inline void appendf(std::string& out, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (n > 0)
        out.append(text,
                   static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

// Control characters and bytes above 0x7E as \xHH, so a transcript is plain ASCII text.
inline std::string escaped(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c > 0x7E)
            appendf(out, "\\x%02X", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

inline std::string charText(char c)
{
    if (c == '\0')
        return "-";
    const char text[2] = {c, '\0'};
    return escaped(text);
}

inline void appendTime(std::string& out, const UtcTimeOfDay& t)
{
    appendf(out, "%u:%u:%.17g", t.hours, t.minutes, t.seconds);
}

inline void appendDate(std::string& out, const NmeaDate& d)
{
    appendf(out, "%u-%u-%u", d.year, d.month, d.day);
}

inline void line(const std::string& text)
{
    if (currentTranscript() != nullptr)
        *currentTranscript() += text + "\n";
}

inline void onLine(NmeaDecoder* decoder)
{
    std::string out;
    appendf(out, "onLine length %d", static_cast<int>(decoder->lineLength));
    line(out);
}

inline void onSentence(const char* text)
{
    line("onSentence \"" + escaped(text) + "\"");
}

inline void onGga(const GgaData* g)
{
    std::string out = "onGga time ";
    appendTime(out, g->time);
    appendf(out, " lat %.17g %s lon %.17g %s quality %u used %u hdop %.17g alt %.17g", g->latitude,
            charText(g->northSouth).c_str(), g->longitude, charText(g->eastWest).c_str(),
            g->fixQuality, g->satellitesUsed, g->hdop, g->altitude);
    appendf(out, " geoid %.17g age %.17g station %u", g->geoidSeparation, g->dgpsAge,
            g->dgpsStation);
    line(out);
}

inline void onGsa(NmeaDecoder*, const GsaData* g)
{
    std::string out = "onGsa selection " + charText(g->selectionMode);
    appendf(out, " fix %u used", g->fixMode);
    for (int i = 0; i < kUsedPrnCount; ++i)
        appendf(out, "%c%u", i == 0 ? ' ' : ',', g->usedPrns[i]);
    appendf(out, " pdop %.17g hdop %.17g vdop %.17g", g->pdop, g->hdop, g->vdop);
    line(out);
}

inline void onGsv(const GsvData* g)
{
    std::string out;
    appendf(out, "onGsv %u/%u in view %u", g->totalMessages, g->messageNumber, g->satellitesInView);
    for (const GsvSlot& s : g->slots)
        appendf(out, " [%u el %d az %u snr %d st %d]", s.prn, s.elevation, s.azimuth, s.snr,
                static_cast<int>(s.status));
    line(out);
}

inline void onRmc(const RmcData* r)
{
    std::string out = "onRmc time ";
    appendTime(out, r->time);
    out += " status " + charText(r->status);
    appendf(out, " lat %.17g %s lon %.17g %s sog %.17g cog %.17g date ", r->latitude,
            charText(r->northSouth).c_str(), r->longitude, charText(r->eastWest).c_str(),
            r->speedOverGround, r->courseOverGround);
    appendDate(out, r->date);
    appendf(out, " var %.17g %s mode %s", r->magneticVariation,
            charText(r->variationDirection).c_str(), charText(r->mode).c_str());
    line(out);
}

inline void onVtg(const VtgData* v)
{
    std::string out;
    appendf(out, "onVtg true %.17g magnetic %.17g knots %.17g kmh %.17g mode %s", v->trueCourse,
            v->magneticCourse, v->speedKnots, v->speedKmh, charText(v->mode).c_str());
    line(out);
}

inline void onZda(NmeaDecoder*, const ZdaData* z)
{
    std::string out = "onZda time ";
    appendTime(out, z->time);
    out += " date ";
    appendDate(out, z->date);
    appendf(out, " zone %d:%u", z->localZoneHours, z->localZoneMinutes);
    line(out);
}

inline void onSky(NmeaDecoder*, const SkyView* sky)
{
    std::string out;
    appendf(out, "onSky epoch %u satellites %u dropped %u total %u/%u/%u", sky->epoch,
            sky->satelliteCount, sky->satellitesDropped, sky->total.inView, sky->total.tracked,
            sky->total.used);
    for (int s = 0; s < kGnssSystemCount; ++s) {
        const SkyCounts& c = sky->systems[s];
        if (c.inView != 0 || c.tracked != 0 || c.used != 0)
            appendf(out, " %s %u/%u/%u", gnssSystemName(static_cast<GnssSystem>(s)), c.inView,
                    c.tracked, c.used);
    }
    line(out);
    for (int i = 0; i < sky->satelliteCount && i < kSkySatelliteCapacity; ++i) {
        const SkySatellite& sat = sky->satellites[i];
        out.clear();
        appendf(out, "  %c%u", gnssSystemLetter(sat.system), sat.number);
        if (sat.positionKnown)
            appendf(out, " el %d az %u", sat.elevation, sat.azimuth);
        else
            out += " position unknown";
        appendf(out, " snr %u st %d signals", sat.snr, static_cast<int>(sat.status));
        for (int k = 0; k < sat.signalCount && k < kSkySignalsPerSatellite; ++k)
            appendf(out, " %X:%u", sat.signals[k].signalId, sat.signals[k].snr);
        line(out);
    }
}

// Installs every hook of the decoder, each writing to the current transcript.
inline void recordAllHooks(NmeaDecoder& decoder)
{
    decoder.onLine = onLine;
    decoder.onSentence = onSentence;
    decoder.onGga = onGga;
    decoder.onGsa = onGsa;
    decoder.onGsv = onGsv;
    decoder.onRmc = onRmc;
    decoder.onVtg = onVtg;
    decoder.onZda = onZda;
}

}  // namespace replay
