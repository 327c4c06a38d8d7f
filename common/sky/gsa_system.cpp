#include "gsa_system.h"

#include "satellite_numbering.h"

namespace {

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
