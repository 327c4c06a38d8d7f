#include <memory>

#include "line_summary.h"
#include "nmea_decoder.h"

namespace {

LineSummary* gLines = nullptr;
NmeaDecoder* gDecoder = nullptr;

void onSentence(const char*)
{
    ++gLines->logged;
    if (gDecoder->lineChecksum() == NmeaChecksum::Wrong)
        ++gLines->markedBad;
}

void onGga(const GgaData* g)
{
    gLines->decoded.push_back(ggaText(g->time.hours, g->time.minutes, g->time.seconds, g->latitude,
                                      g->northSouth, g->longitude, g->eastWest, g->fixQuality,
                                      g->satellitesUsed, g->hdop, g->altitude));
}

void onRmc(const RmcData* r)
{
    gLines->decoded.push_back(rmcText(
        r->time.hours, r->time.minutes, r->time.seconds, r->status, r->latitude, r->longitude,
        r->speedOverGround, r->courseOverGround, r->date.day, r->date.month, r->date.year));
}

void onVtg(const VtgData* v)
{
    gLines->decoded.push_back(vtgText(v->trueCourse, v->speedKnots, v->speedKmh));
}

}  // namespace

LineSummary pelorinLines(const std::string& bytes)
{
    LineSummary summary;
    auto decoder = std::make_unique<NmeaDecoder>();  // large: not on the stack
    gLines = &summary;
    gDecoder = decoder.get();
    // As Pelorin runs it: lines with a wrong sum still go to the sentence log.
    decoder->logBadChecksum = true;
    decoder->onSentence = onSentence;
    decoder->onGga = onGga;
    decoder->onRmc = onRmc;
    decoder->onVtg = onVtg;
    for (size_t at = 0; at < bytes.size(); at += 1000) {
        const size_t n = bytes.size() - at < 1000 ? bytes.size() - at : 1000;
        decoder->feed(reinterpret_cast<const uint8_t*>(bytes.data() + at),
                      static_cast<uint32_t>(n));
        decoder->poll();
    }
    gLines = nullptr;
    gDecoder = nullptr;
    return summary;
}
