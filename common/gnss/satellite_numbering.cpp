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

// One bare digit 1-9: what a system id looks like. A DOP has a point or two digits.
int bareDigit(const NmeaFieldText& field)
{
    if (field.text == nullptr || field.length != 1)
        return 0;
    const char c = field.text[0];
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

bool numbersFit(GnssSystem system, const int* numbers, int count)
{
    for (int i = 0; i < count; ++i) {
        if (numbers[i] > 0 && !numberFitsSystem(system, numbers[i]))
            return false;
    }
    return true;
}

bool namesOneSystem(GnssSystem talker)
{
    return talker != GnssSystem::Unknown && talker != GnssSystem::Other;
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

GnssSystem gsaDeclaredSystem(GnssSystem talker, const NmeaFieldText* extra, int extraCount,
                             const int* numbers, int numberCount)
{
    // The id is the first extra field, or the second when a fourth DOP (or nothing) takes
    // the first place. A bare digit in the first place that does not fit is no id either,
    // and the second is tried: "..,1.0,0.6,0.8,3,1" may be a time DOP and the GPS id.
    for (int i = 0; i < extraCount && i < 2; ++i) {
        const GnssSystem candidate = systemOfNmeaSystemId(bareDigit(extra[i]));
        if (candidate == GnssSystem::Unknown)
            continue;
        if (namesOneSystem(talker) && candidate != talker)
            continue;
        if (numbersFit(candidate, numbers, numberCount))
            return candidate;
    }
    return talker;
}
