#include "gnss_numbering.h"

#include <cstring>

namespace {

const char* const kNames[kConstellationCount] = {"gps",  "glonass", "galileo", "beidou",
                                                 "qzss", "sbas",    "navic"};

}  // namespace

const char* gsvTalker(Constellation system, const NmeaFlavour& f)
{
    if (f.version == NmeaVersion::V23)
        return "GP";
    switch (system) {
    case Constellation::Glonass:
        return "GL";
    case Constellation::Galileo:
        return "GA";
    case Constellation::BeiDou:
        return f.beidouAsBd ? "BD" : "GB";
    case Constellation::Qzss:
        // Before 4.11 QZSS has no talker of its own and rides with GPS.
        return f.version == NmeaVersion::V411 ? "GQ" : "GP";
    case Constellation::NavIc:
        return "GI";
    default:
        return "GP";
    }
}

int nmeaSatelliteNumber(const SatelliteView& v, const NmeaFlavour& f)
{
    const bool oneList = f.version == NmeaVersion::V23;
    switch (v.system) {
    case Constellation::Gps:
    case Constellation::Sbas:  // 120-158 as the satellites call themselves
        return v.prn;
    case Constellation::Qzss:
        return 192 + v.prn;
    case Constellation::Glonass:
        return f.glonassBySlot && !oneList ? v.prn : 64 + v.prn;
    case Constellation::Galileo:
        return oneList ? 300 + v.prn : v.prn;
    case Constellation::BeiDou:
        return oneList ? 200 + v.prn : v.prn;
    case Constellation::NavIc:
        return oneList ? 0 : v.prn;  // no number for it in a GPS-style list
    }
    return 0;
}

int gsaSystemId(Constellation system, const NmeaFlavour& f)
{
    switch (system) {
    case Constellation::Gps:
    case Constellation::Sbas:
        return 1;
    case Constellation::Glonass:
        return 2;
    case Constellation::Galileo:
        return 3;
    case Constellation::BeiDou:
        return 4;
    case Constellation::Qzss:
        // Before 4.11 QZSS is listed by its number range with GPS.
        return f.version == NmeaVersion::V411 ? 5 : 1;
    case Constellation::NavIc:
        return 6;
    }
    return 1;
}

int firstSignalId(Constellation system)
{
    return system == Constellation::Galileo ? 7 : 1;  // E1 B/C; L1 C/A, B1I elsewhere
}

int secondSignalId(Constellation system)
{
    switch (system) {
    case Constellation::Gps:
        return 8;  // L5 Q
    case Constellation::Galileo:
        return 1;  // E5a
    case Constellation::BeiDou:
        return 3;  // B2I
    default:
        return 0;
    }
}

const char* constellationName(Constellation system)
{
    int k = static_cast<int>(system);
    return k >= 0 && k < kConstellationCount ? kNames[k] : "?";
}

bool constellationFromName(const char* name, size_t length, Constellation& system)
{
    for (int k = 0; k < kConstellationCount; ++k)
        if (std::strlen(kNames[k]) == length && std::strncmp(kNames[k], name, length) == 0) {
            system = static_cast<Constellation>(k);
            return true;
        }
    return false;
}
