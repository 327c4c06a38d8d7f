#include <memory>

#include "nmea_stream_parser.h"
#include "nmea_text.h"
#include "sky_summary.h"

namespace {

SkySummary* gSummary = nullptr;

void summarise(NmeaStreamParser&, const SkyTable& sky)
{
    SkySummary& s = *gSummary;
    s = SkySummary{};
    ++s.epochs;
    s.inView = sky.inView;
    s.used = sky.used;
    for (int i = 0; i < sky.inView; ++i) {
        const SkySatellite& satellite = sky.satellites[i];
        const int system = static_cast<int>(satellite.system);
        ++s.inViewOf[system];
        if (!skyUsed(satellite))
            continue;
        ++s.usedOf[system];
        if (!s.usedNames.empty())
            s.usedNames += ' ';
        s.usedNames += gnssSystemLetter(satellite.system);
        s.usedNames += std::to_string(satellite.number);
    }
}

}  // namespace

SkySummary orvaneSky(const std::vector<std::string>& bodies)
{
    SkySummary summary;
    gSummary = &summary;
    auto parser = std::make_unique<NmeaStreamParser>();
    parser->onSky = [](NmeaStreamParser& p, const SkyTable& sky) {
        const int before = gSummary->epochs;
        summarise(p, sky);
        gSummary->epochs = before + 1;
    };
    for (const std::string& body : bodies) {
        const std::string line = nmeaSentence(body);
        parser->handleSentence(line.c_str());
    }
    gSummary = nullptr;
    return summary;
}
