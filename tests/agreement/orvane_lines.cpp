#include <memory>

#include "line_summary.h"
#include "nmea_stream_parser.h"

namespace {

LineSummary* gLines = nullptr;

void onSentence(NmeaStreamParser& parser, const char*)
{
    ++gLines->logged;
    if (parser.lineChecksum() == NmeaChecksum::Wrong)
        ++gLines->markedBad;
}

void onGga(NmeaStreamParser&, GgaRecord g)
{
    gLines->decoded.push_back(ggaText(g.time.hours, g.time.minutes, g.time.seconds, g.latitude,
                                      g.latitudeHemisphere, g.longitude, g.longitudeHemisphere,
                                      g.quality, g.satellitesUsed, g.hdop, g.altitude));
}

void onRmc(NmeaStreamParser&, RmcRecord r)
{
    gLines->decoded.push_back(rmcText(r.time.hours, r.time.minutes, r.time.seconds, r.status,
                                      r.latitude, r.longitude, r.speedKnots, r.courseDegrees, r.day,
                                      r.month, r.year));
}

void onVtg(NmeaStreamParser&, VtgRecord v)
{
    gLines->decoded.push_back(vtgText(v.courseTrue, v.speedKnots, v.speedKmh));
}

}  // namespace

LineSummary orvaneLines(const std::string& bytes)
{
    LineSummary summary;
    auto parser = std::make_unique<NmeaStreamParser>();
    gLines = &summary;
    parser->onSentence = onSentence;
    parser->onGga = onGga;
    parser->onRmc = onRmc;
    parser->onVtg = onVtg;
    for (size_t at = 0; at < bytes.size(); at += 1000) {
        const size_t n = bytes.size() - at < 1000 ? bytes.size() - at : 1000;
        parser->append(reinterpret_cast<const uint8_t*>(bytes.data() + at), n);
        parser->process();
    }
    gLines = nullptr;
    return summary;
}
