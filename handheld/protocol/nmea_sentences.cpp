// The six sentence decoders. Each reads the field table that splitFields filled.
#include <cstdint>
#include <cstring>

#include "nmea_field_reading.h"
#include "gnss_system.h"
#include "gsa_system.h"
#include "nmea_stream_parser.h"
#include "satellite_numbering.h"

namespace {

constexpr int kGsvSatellitesPerSentence = 4;
constexpr int kGsvStoredSentences = 3;

// An empty digit field reads as 0 like every other empty field, not as NUL - '0'.
int32_t digitField(const char* text)
{
    return text[0] == '\0' ? 0 : text[0] - '0';
}

}  // namespace

bool NmeaStreamParser::decodeGga()
{
    gga_ = GgaRecord{};
    gga_.time = readNmeaTimeOfDay(field(1));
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
    gll_.time = readNmeaTimeOfDay(field(5));
    gll_.status = field(6)[0];
    updateFixFlag(gll_.status == 'A');
    return true;
}

bool NmeaStreamParser::decodeGsa()
{
    gsa_ = GsaRecord{};
    gsa_.mode = field(1)[0];
    gsa_.fixType = static_cast<uint8_t>(digitField(field(2)));
    for (uint64_t& word : usedPrnMask_) {
        word = 0;
    }
    for (int i = 0; i < kSatelliteSlots; ++i) {
        gsa_.usedPrn[i] = static_cast<uint8_t>(readInteger(field(3 + i)));
        markUsedPrn(gsa_.usedPrn[i]);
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
    // A 4.11 sentence ends with its signal id: that and the checksum behind it are no
    // satellite, even when the sentence has room for more.
    const bool hasSignalId = fieldCount_ >= 3 && (fieldCount_ - 3) % 4 == 1;
    const int present = hasSignalId ? (fieldCount_ - 3) / 4 : kGsvSatellitesPerSentence;
    for (int k = 0; k < kGsvSatellitesPerSentence && k < present; ++k) {
        const int firstSlot = 4 + 4 * k;
        GsvSatellite& satellite =
            gsv_.satellites[(messageNumber - 1) * kGsvSatellitesPerSentence + k];
        satellite.prn = static_cast<uint8_t>(readInteger(field(firstSlot)));
        satellite.elevation = static_cast<int8_t>(readInteger(field(firstSlot + 1)));
        satellite.azimuth = static_cast<int16_t>(readInteger(field(firstSlot + 2)));
        satellite.snr = static_cast<uint8_t>(readInteger(field(firstSlot + 3)));
        if (isUsedPrn(satellite.prn)) {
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
    rmc_.time = readNmeaTimeOfDay(field(1));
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

namespace {

// A GNS mode character per system (GPS, GLONASS, ...); the best of them is the fix quality
// a GGA would have given.
int32_t qualityOfGnsMode(const char* mode)
{
    constexpr char kByRank[] = "RFDPAEMS";
    constexpr int32_t kQuality[] = {4, 5, 2, 3, 1, 6, 7, 8};
    for (int rank = 0; kByRank[rank] != '\0'; ++rank) {
        for (const char* c = mode; *c != '\0'; ++c) {
            if (*c == kByRank[rank]) {
                return kQuality[rank];
            }
        }
    }
    return 0;
}

// Satellite fields: empty means "not sent" (-1), unlike the records' fields, which read 0.
int optionalInteger(const char* text)
{
    if (text[0] < '0' || text[0] > '9') {
        return -1;
    }
    const int64_t value = readInteger(text);
    return value > 0xFFFF ? 0xFFFF : static_cast<int>(value);
}

// NMEA 4.11 signal and system ids are one hexadecimal digit.
int hexDigitField(const char* text)
{
    const char c = text[0];
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

constexpr int kGsvHeaderFields = 3;  // total, number, in view
constexpr int kGsaFirstUsed = 3;
constexpr int kGsaUsedSlots = 12;
constexpr int kGsaSystemIdField = 18;  // NMEA 4.11

}  // namespace

bool NmeaStreamParser::decodeGns()
{
    gga_ = GgaRecord{};
    gga_.time = readNmeaTimeOfDay(field(1));
    gga_.latitude = readFloating(field(2));
    gga_.latitudeHemisphere = field(3)[0];
    gga_.longitude = readFloating(field(4));
    gga_.longitudeHemisphere = field(5)[0];
    gga_.quality = qualityOfGnsMode(field(6));
    updateFixFlag(gga_.quality != 0);
    gga_.satellitesUsed = static_cast<uint8_t>(readInteger(field(7)));
    gga_.hdop = readFloating(field(8));
    // GNS gives both heights in metres and has no unit fields.
    gga_.altitude = readFloating(field(9));
    gga_.altitudeUnit = 'M';
    gga_.geoidSeparation = readFloating(field(10));
    gga_.geoidUnit = 'M';
    gga_.dgpsAge = readFloating(field(11));
    gga_.dgpsStation = static_cast<int16_t>(readInteger(field(12)));
    return true;
}

bool NmeaStreamParser::decodeZda()
{
    zda_ = ZdaRecord{};
    zda_.time = readNmeaTimeOfDay(field(1));
    zda_.day = static_cast<uint8_t>(readInteger(field(2)));
    zda_.month = static_cast<uint8_t>(readInteger(field(3)));
    zda_.year = static_cast<uint16_t>(readInteger(field(4)));
    zda_.zoneHours = static_cast<int8_t>(readInteger(field(5)));
    zda_.zoneMinutes = static_cast<uint8_t>(readInteger(field(6)));
    return true;
}

void NmeaStreamParser::collectGsv(const char* talker)
{
    const int fields = fieldCount_;
    if (fields < kGsvHeaderFields) {
        return;
    }
    // 4.11 adds the signal id after the satellites: 3 + 4n + 1 fields.
    const bool hasSignalId = (fields - kGsvHeaderFields) % 4 == 1;
    const int signalId = hasSignalId ? hexDigitField(field(fields)) : 0;
    const int messageNumber = static_cast<int>(readInteger(field(2)));
    if (sky_.gsvStartsNewEpoch(talker, signalId, messageNumber)) {
        publishSky();
    }
    sky_.noteGsvMessage(talker, signalId, messageNumber, static_cast<int>(readInteger(field(1))));
    const GnssSystem system = talkerSystem(talker[0], talker[1]);
    int satellites = (fields - kGsvHeaderFields) / 4;
    if (satellites > 4) {
        satellites = 4;
    }
    for (int k = 0; k < satellites; ++k) {
        const int first = kGsvHeaderFields + 1 + 4 * k;
        const int number = optionalInteger(field(first));
        // One numbering for GSV and GSA alike (satellite_numbering.h); 0 and empty stay
        // what the table drops.
        const SatelliteId id = normalizedSatellite(system, number);
        sky_.addSatellite(id.system, number > 0 ? id.prn : number,
                          optionalInteger(field(first + 1)), optionalInteger(field(first + 2)),
                          optionalInteger(field(first + 3)));
    }
}

GnssSystem NmeaStreamParser::readGsaSystem(const char* talker)
{
    for (int i = 0; i < kGsaUsedSlots; ++i) {
        gsaNumbers_[i] = optionalInteger(field(kGsaFirstUsed + i));
    }
    NmeaFieldText extra[2] = {};
    int extraCount = 0;
    for (int slot = kGsaSystemIdField; slot <= fieldCount_ && extraCount < 2; ++slot) {
        const char* text = field(slot);
        extra[extraCount++] = NmeaFieldText{text, static_cast<int>(std::strlen(text))};
    }
    return gsaDeclaredSystem(talkerSystem(talker[0], talker[1]), extra, extraCount, gsaNumbers_,
                             kGsaUsedSlots);
}

bool NmeaStreamParser::gsaHoldsGps(const char* talker, GnssSystem system) const
{
    if (talker[0] == 'G' && talker[1] == 'P') {
        return true;
    }
    if (talker[0] != 'G' || talker[1] != 'N') {
        return false;
    }
    // A mixed GSA numbers GPS as GPS; one with a system id, only the GPS one.
    return system == GnssSystem::Unknown || system == GnssSystem::Gps;
}

void NmeaStreamParser::collectGsa(GnssSystem system)
{
    // An empty GSA clears its system's list too; one without a fix, every system's.
    sky_.noteGsa(gsa_.fixType == 1 ? GnssSystem::Unknown : system);
    for (int i = 0; i < kGsaUsedSlots; ++i) {
        if (gsaNumbers_[i] > 0) {
            const SatelliteId id = normalizedSatellite(system, gsaNumbers_[i]);
            sky_.addUsed(id.system, id.prn);
        }
    }
}
