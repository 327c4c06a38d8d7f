#include "satellite_numbering.h"

namespace {

bool within(int number, int low, int high)
{
    return number >= low && number <= high;
}

SatelliteId id(GnssSystem system, int prn)
{
    return SatelliteId{system, static_cast<uint16_t>(prn)};
}

// The mixed ranges of GP and GN talkers. QZSS stops at 200: receivers that number BeiDou
// from 201 put it beside QZSS, and a BeiDou 201 is far more common than a QZSS 201.
SatelliteId fromMixedRange(GnssSystem declared, int number)
{
    if (within(number, 1, 32))
        return id(GnssSystem::Gps, number);
    if (within(number, 33, 64))
        return id(GnssSystem::Sbas, number + 87);
    if (within(number, 65, 96))
        return id(GnssSystem::Glonass, number - 64);
    if (within(number, 120, 158))
        return id(GnssSystem::Sbas, number);
    if (within(number, 193, 200))
        return id(GnssSystem::Qzss, number - 192);
    if (within(number, 201, 263))
        return id(GnssSystem::BeiDou, number - 200);
    if (within(number, 301, 336))
        return id(GnssSystem::Galileo, number - 300);
    if (within(number, 401, 463))
        return id(GnssSystem::BeiDou, number - 400);
    return id(declared, number);
}

}  // namespace

SatelliteId normalizedSatellite(GnssSystem declared, int number)
{
    if (number <= 0)
        return id(declared, 0);
    if (number > 0xFFFF)
        number = 0xFFFF;
    switch (declared) {
    case GnssSystem::Gps:
    case GnssSystem::Unknown:
        return fromMixedRange(declared, number);
    case GnssSystem::Sbas:
        return id(declared, within(number, 33, 64) ? number + 87 : number);
    case GnssSystem::Glonass:
        return id(declared, within(number, 65, 96) ? number - 64 : number);
    case GnssSystem::Galileo:
        return id(declared, within(number, 301, 336) ? number - 300 : number);
    case GnssSystem::BeiDou:
        if (within(number, 201, 263))
            return id(declared, number - 200);
        return id(declared, within(number, 401, 463) ? number - 400 : number);
    case GnssSystem::Qzss:
        return id(declared, within(number, 193, 202) ? number - 192 : number);
    case GnssSystem::NavIc:
    case GnssSystem::Other:
        break;
    }
    return id(declared, number);
}

bool numberFitsSystem(GnssSystem system, int number)
{
    switch (system) {
    case GnssSystem::Gps:  // with SBAS and QZSS, as NMEA 4.10 system id 1 carries them
        return within(number, 1, 64) || within(number, 120, 158) || within(number, 193, 202);
    case GnssSystem::Sbas:
        return within(number, 33, 64) || within(number, 120, 158);
    case GnssSystem::Glonass:
        return within(number, 1, 32) || within(number, 65, 96);
    case GnssSystem::Galileo:
        return within(number, 1, 36) || within(number, 301, 336);
    case GnssSystem::BeiDou:
        return within(number, 1, 63) || within(number, 201, 263) || within(number, 401, 463);
    case GnssSystem::Qzss:
        return within(number, 1, 10) || within(number, 193, 202);
    case GnssSystem::NavIc:
        return within(number, 1, 14);
    case GnssSystem::Unknown:
    case GnssSystem::Other:
        break;
    }
    return false;
}
