#include "gnss_system.h"

#include "satellite_numbering.h"

namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

struct TalkerSystem {
    char first;
    char second;
    GnssSystem system;
};

constexpr TalkerSystem kTalkers[] = {
    {'G', 'P', GnssSystem::Gps},     {'G', 'L', GnssSystem::Glonass},
    {'G', 'A', GnssSystem::Galileo}, {'G', 'B', GnssSystem::BeiDou},
    {'B', 'D', GnssSystem::BeiDou},  {'G', 'Q', GnssSystem::Qzss},
    {'Q', 'Z', GnssSystem::Qzss},    {'G', 'I', GnssSystem::NavIc},
    {'G', 'N', GnssSystem::Unknown},
};

// Signal names by NMEA 4.11 signal id (index 1..15; hexadecimal ids A-F are 10-15).
constexpr int kSignalIds = 16;
constexpr const char* kGpsSignals[kSignalIds] = {nullptr, "L1 C/A", "L1 P(Y)", "L1 M", "L2 P(Y)",
                                                 "L2C-M", "L2C-L",  "L5-I",    "L5-Q"};
constexpr const char* kGlonassSignals[kSignalIds] = {nullptr, "G1 C/A", "G1 P", "G2 C/A", "G2 P"};
constexpr const char* kGalileoSignals[kSignalIds] = {nullptr, "E5a",   "E5b",  "E5 a+b",
                                                     "E6-A",  "E6-BC", "E1-A", "E1-BC"};
constexpr const char* kBeiDouSignals[kSignalIds] = {
    nullptr, "B1I", "B1Q", "B1C", "B1A", "B2a", "B2b", "B2 a+b", "B3I", "B3Q", "B3A", "B2I", "B2Q"};
constexpr const char* kQzssSignals[kSignalIds] = {
    nullptr, "L1 C/A", "L1C (D)", "L1C (P)", "LIS", "L2C-M", "L2C-L", "L5-I", "L5-Q", "L6D", "L6E"};
constexpr const char* kNavIcSignals[kSignalIds] = {nullptr, "L5 SPS", "S SPS",
                                                   "L5 RS", "S RS",   "L1 SPS"};

}  // namespace

bool isTalkerId(char first, char second)
{
    return isUpper(first) && isUpper(second);
}

GnssSystem talkerSystem(char first, char second)
{
    for (const TalkerSystem& talker : kTalkers) {
        if (talker.first == first && talker.second == second)
            return talker.system;
    }
    return isTalkerId(first, second) ? GnssSystem::Other : GnssSystem::Unknown;
}

GnssSystem satelliteSystem(GnssSystem talker, int number)
{
    if (talker != GnssSystem::Gps && talker != GnssSystem::Unknown)
        return talker;
    return normalizedSatellite(talker, number).system;
}

GnssSystem systemOfNmeaSystemId(int systemId)
{
    switch (systemId) {
    case 1:
        return GnssSystem::Gps;
    case 2:
        return GnssSystem::Glonass;
    case 3:
        return GnssSystem::Galileo;
    case 4:
        return GnssSystem::BeiDou;
    case 5:
        return GnssSystem::Qzss;
    case 6:
        return GnssSystem::NavIc;
    default:
        return GnssSystem::Unknown;
    }
}

const char* gnssSystemName(GnssSystem system)
{
    switch (system) {
    case GnssSystem::Gps:
        return "GPS";
    case GnssSystem::Sbas:
        return "SBAS";
    case GnssSystem::Glonass:
        return "GLONASS";
    case GnssSystem::Galileo:
        return "Galileo";
    case GnssSystem::BeiDou:
        return "BeiDou";
    case GnssSystem::Qzss:
        return "QZSS";
    case GnssSystem::NavIc:
        return "NavIC";
    case GnssSystem::Other:
        return "other";
    case GnssSystem::Unknown:
        break;
    }
    return "unknown";
}

char gnssSystemLetter(GnssSystem system)
{
    switch (system) {
    case GnssSystem::Gps:
        return 'G';
    case GnssSystem::Sbas:
        return 'S';
    case GnssSystem::Glonass:
        return 'R';
    case GnssSystem::Galileo:
        return 'E';
    case GnssSystem::BeiDou:
        return 'C';
    case GnssSystem::Qzss:
        return 'J';
    case GnssSystem::NavIc:
        return 'I';
    case GnssSystem::Other:
        return 'O';
    case GnssSystem::Unknown:
        break;
    }
    return '?';
}

const char* gnssSignalName(GnssSystem system, int signalId)
{
    if (signalId <= 0 || signalId >= kSignalIds)
        return nullptr;
    switch (system) {
    case GnssSystem::Gps:
        return kGpsSignals[signalId];
    case GnssSystem::Glonass:
        return kGlonassSignals[signalId];
    case GnssSystem::Galileo:
        return kGalileoSignals[signalId];
    case GnssSystem::BeiDou:
        return kBeiDouSignals[signalId];
    case GnssSystem::Qzss:
        return kQzssSignals[signalId];
    case GnssSystem::NavIc:
        return kNavIcSignals[signalId];
    default:
        return nullptr;
    }
}
