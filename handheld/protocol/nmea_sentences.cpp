// The six sentence decoders. Each reads the field table that splitFields filled.
#include <cstdint>

#include "nmea_field_reading.h"
#include "nmea_stream_parser.h"

namespace {

constexpr int kGsvSatellitesPerSentence = 4;
constexpr int kGsvStoredSentences = 3;

// An empty digit field reads as 0 like every other empty field, not as NUL - '0'.
int32_t digitField(const char* text)
{
    return text[0] == '\0' ? 0 : text[0] - '0';
}

bool isUsedPrn(const GsaRecord& gsa, uint8_t prn)
{
    for (uint8_t used : gsa.usedPrn) {
        if (used == prn) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool NmeaStreamParser::decodeGga()
{
    gga_ = GgaRecord{};
    gga_.time = readTimeOfDay(field(1));
    gga_.latitude = readFloating(field(2));
    gga_.latitudeHemisphere = field(3)[0];
    gga_.longitude = readFloating(field(4));
    gga_.longitudeHemisphere = field(5)[0];
    gga_.quality = digitField(field(6));
    // Only an explicit '0' means no fix; receivers that leave the field empty have one.
    updateFixFlag(field(6)[0] != '0');
    gga_.satellitesUsed = static_cast<uint8_t>(readInteger(field(7)));
    gga_.hdop = readFloating(field(8));
    gga_.altitude = readFloating(field(9));
    gga_.altitudeUnit = field(10)[0];
    gga_.geoidSeparation = readFloating(field(11));
    gga_.geoidUnit = field(12)[0];
    gga_.dgpsAge = readFloating(field(13));
    gga_.dgpsStation = static_cast<int16_t>(readInteger(field(14)));
    return true;
}

bool NmeaStreamParser::decodeGll()
{
    gll_ = GllRecord{};
    gll_.latitude = readFloating(field(1));
    gll_.latitudeHemisphere = field(2)[0];
    gll_.longitude = readFloating(field(3));
    gll_.longitudeHemisphere = field(4)[0];
    gll_.time = readTimeOfDay(field(5));
    gll_.status = field(6)[0];
    updateFixFlag(gll_.status == 'A');
    return true;
}

bool NmeaStreamParser::decodeGsa()
{
    gsa_ = GsaRecord{};
    gsa_.mode = field(1)[0];
    gsa_.fixType = static_cast<uint8_t>(digitField(field(2)));
    for (int i = 0; i < kSatelliteSlots; ++i) {
        gsa_.usedPrn[i] = static_cast<uint8_t>(readInteger(field(3 + i)));
    }
    gsa_.pdop = readFloating(field(15));
    gsa_.hdop = readFloating(field(16));
    gsa_.vdop = readFloating(field(17));
    return true;
}

bool NmeaStreamParser::decodeGsv()
{
    // The record collects a whole cycle; only its first sentence starts it afresh.
    const uint8_t messageNumber = static_cast<uint8_t>(readInteger(field(2)));
    if (messageNumber == 1) {
        gsv_ = GsvRecord{};
    }
    gsv_.totalMessages = static_cast<uint8_t>(readInteger(field(1)));
    gsv_.messageNumber = messageNumber;
    gsv_.satellitesInView = static_cast<uint8_t>(readInteger(field(3)));
    if (messageNumber < 1 || messageNumber > kGsvStoredSentences) {
        return true;
    }
    for (int k = 0; k < kGsvSatellitesPerSentence; ++k) {
        const int firstSlot = 4 + 4 * k;
        GsvSatellite& satellite =
            gsv_.satellites[(messageNumber - 1) * kGsvSatellitesPerSentence + k];
        satellite.prn = static_cast<uint8_t>(readInteger(field(firstSlot)));
        satellite.elevation = static_cast<int8_t>(readInteger(field(firstSlot + 1)));
        satellite.azimuth = static_cast<int16_t>(readInteger(field(firstSlot + 2)));
        satellite.snr = static_cast<uint8_t>(readInteger(field(firstSlot + 3)));
        if (isUsedPrn(gsa_, satellite.prn)) {
            satellite.status = 2;
        } else {
            satellite.status = satellite.snr > 15 ? 1 : 0;
        }
        // A following satellite without elevation ends the sentence's list.
        const int nextElevationSlot = firstSlot + 5;
        if (k + 1 == kGsvSatellitesPerSentence || readInteger(field(nextElevationSlot)) == 0) {
            break;
        }
    }
    return true;
}

bool NmeaStreamParser::decodeRmc()
{
    rmc_ = RmcRecord{};
    rmc_.time = readTimeOfDay(field(1));
    rmc_.status = field(2)[0];
    updateFixFlag(rmc_.status == 'A');
    rmc_.latitude = readFloating(field(3));
    rmc_.latitudeHemisphere = field(4)[0];
    rmc_.longitude = readFloating(field(5));
    rmc_.longitudeHemisphere = field(6)[0];
    rmc_.speedKnots = readFloating(field(7));
    rmc_.courseDegrees = readFloating(field(8));
    readDate(field(9), rmc_.year, rmc_.month, rmc_.day);
    rmc_.magneticVariation = readFloating(field(10));
    return true;
}

bool NmeaStreamParser::decodeVtg()
{
    vtg_ = VtgRecord{};
    vtg_.courseTrue = readFloating(field(1));
    vtg_.courseTrueTag = field(2)[0];
    vtg_.courseMagnetic = readFloating(field(3));
    vtg_.courseMagneticTag = field(4)[0];
    vtg_.speedKnots = readFloating(field(5));
    vtg_.speedKnotsTag = field(6)[0];
    vtg_.speedKmh = readFloating(field(7));
    vtg_.speedKmhTag = field(8)[0];
    return true;
}
