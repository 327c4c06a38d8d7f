#include <memory>

#include "nmea_decoder.h"
#include "nmea_text.h"
#include "sky_summary.h"

namespace {

SkySummary* gSummary = nullptr;

void summarise(NmeaDecoder*, const SkyView* sky)
{
    SkySummary& s = *gSummary;
    ++s.epochs;
    s.inView = sky->total.inView;
    s.used = sky->total.used;
    s.usedNames.clear();
    for (int i = 0; i < kGnssSystemCount; ++i) {
        s.inViewOf[i] = sky->systems[i].inView;
        s.usedOf[i] = sky->systems[i].used;
    }
    for (int i = 0; i < sky->satelliteCount; ++i) {
        const SkySatellite& satellite = sky->satellites[i];
        if (satellite.status != SatelliteStatusUsed)
            continue;
        if (!s.usedNames.empty())
            s.usedNames += ' ';
        s.usedNames += gnssSystemLetter(satellite.system);
        s.usedNames += std::to_string(satellite.number);
    }
}

}  // namespace

SkySummary pelorinSky(const std::vector<std::string>& bodies)
{
    SkySummary summary;
    gSummary = &summary;
    auto decoder = std::make_unique<NmeaDecoder>();  // large: not on the stack
    decoder->onSky = summarise;
    for (const std::string& body : bodies) {
        const std::string line = nmeaSentence(body);
        decoder->feed(reinterpret_cast<const uint8_t*>(line.data()),
                      static_cast<uint32_t>(line.size()));
        decoder->poll();
    }
    gSummary = nullptr;
    return summary;
}
