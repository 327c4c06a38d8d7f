// The sentence decoders. Each reads the fields of the line being handled.
#include <cstdint>
#include <cstring>

#include "field_values.h"
#include "gnss_system.h"
#include "gsa_system.h"
#include "nmea_stream_parser.h"
#include "satellite_numbering.h"

namespace {

constexpr int kGsvSatellitesPerSentence = 4;
constexpr int kGsvStoredSentences = 3;

// A field of one decimal digit; anything else reads as 0 like every empty field.
int32_t digitField(const NmeaFieldIndex& fields, int field)
{
    const char* text = fields.text(field);
    return fields.length(field) == 1 && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : 0;
}

}  // namespace

bool NmeaStreamParser::decodeGga()
{
    gga_ = GgaRecord{};
    gga_.time = timeOfDay(1);
    gga_.latitude = real(2);
    gga_.latitudeHemisphere = letter(3);
    gga_.longitude = real(4);
    gga_.longitudeHemisphere = letter(5);
    gga_.quality = digitField(fields_, 6);
    // Only an explicit '0' means no fix; receivers that leave the field empty have one.
    updateFixFlag(letter(6) != '0');
    gga_.satellitesUsed = integerAs<uint8_t>(7);
    gga_.hdop = real(8);
    gga_.altitude = real(9);
    gga_.altitudeUnit = letter(10);
    gga_.geoidSeparation = real(11);
    gga_.geoidUnit = letter(12);
    gga_.dgpsAge = real(13);
    gga_.dgpsStation = integerAs<int16_t>(14);
    return true;
}

bool NmeaStreamParser::decodeGll()
{
    gll_ = GllRecord{};
    gll_.latitude = real(1);
    gll_.latitudeHemisphere = letter(2);
    gll_.longitude = real(3);
    gll_.longitudeHemisphere = letter(4);
    gll_.time = timeOfDay(5);
    gll_.status = letter(6);
    updateFixFlag(gll_.status == 'A');
    return true;
}

bool NmeaStreamParser::decodeGsa()
{
    gsa_ = GsaRecord{};
    gsa_.mode = letter(1);
    gsa_.fixType = static_cast<uint8_t>(digitField(fields_, 2));
    for (uint64_t& word : usedPrnMask_) {
        word = 0;
    }
    for (int i = 0; i < kSatelliteSlots; ++i) {
        gsa_.usedPrn[i] = integerAs<uint8_t>(3 + i);
        markUsedPrn(gsa_.usedPrn[i]);
    }
    gsa_.pdop = real(15);
    gsa_.hdop = real(16);
    gsa_.vdop = real(17);
    return true;
}

bool NmeaStreamParser::decodeGsv()
{
    // The record collects a whole cycle; only its first sentence starts it afresh.
    const uint8_t messageNumber = integerAs<uint8_t>(2);
    if (messageNumber == 1) {
        gsv_ = GsvRecord{};
    }
    gsv_.totalMessages = integerAs<uint8_t>(1);
    gsv_.messageNumber = messageNumber;
    gsv_.satellitesInView = integerAs<uint8_t>(3);
    if (messageNumber < 1 || messageNumber > kGsvStoredSentences) {
        return true;
    }
    // A 4.11 sentence ends with its signal id: that and the checksum behind it are no
    // satellite, even when the sentence has room for more.
    // A satellite is present when the sentence has any of its four fields.
    const int afterCounts = fieldCount() - 3;
    const bool hasSignalId = afterCounts >= 0 && afterCounts % 4 == 1;
    const int present = afterCounts <= 0 ? 0
                        : hasSignalId    ? afterCounts / 4
                                         : (afterCounts + 3) / 4;
    for (int k = 0; k < kGsvSatellitesPerSentence && k < present; ++k) {
        const int firstSlot = 4 + 4 * k;
        GsvSatellite& satellite =
            gsv_.satellites[(messageNumber - 1) * kGsvSatellitesPerSentence + k];
        satellite.prn = integerAs<uint8_t>(firstSlot);
        satellite.elevation = integerAs<int8_t>(firstSlot + 1);
        satellite.azimuth = integerAs<int16_t>(firstSlot + 2);
        satellite.snr = integerAs<uint8_t>(firstSlot + 3);
        if (isUsedPrn(satellite.prn)) {
            satellite.status = 2;
        } else {
            satellite.status = satellite.snr > 15 ? 1 : 0;
        }
        // A following satellite without elevation ends the sentence's list.
        const int nextElevationSlot = firstSlot + 5;
        if (k + 1 == kGsvSatellitesPerSentence || integer(nextElevationSlot) == 0) {
            break;
        }
    }
    return true;
}

bool NmeaStreamParser::decodeRmc()
{
    rmc_ = RmcRecord{};
    rmc_.time = timeOfDay(1);
    rmc_.status = letter(2);
    updateFixFlag(rmc_.status == 'A');
    rmc_.latitude = real(3);
    rmc_.latitudeHemisphere = letter(4);
    rmc_.longitude = real(5);
    rmc_.longitudeHemisphere = letter(6);
    rmc_.speedKnots = real(7);
    rmc_.courseDegrees = real(8);
    NmeaFieldDate date;
    if (readNmeaDate(fields_.text(9), fields_.length(9), date)) {
        rmc_.year = date.year;
        rmc_.month = date.month;
        rmc_.day = date.day;
    }
    rmc_.magneticVariation = real(10);
    return true;
}

bool NmeaStreamParser::decodeVtg()
{
    vtg_ = VtgRecord{};
    vtg_.courseTrue = real(1);
    vtg_.courseTrueTag = letter(2);
    vtg_.courseMagnetic = real(3);
    vtg_.courseMagneticTag = letter(4);
    vtg_.speedKnots = real(5);
    vtg_.speedKnotsTag = letter(6);
    vtg_.speedKmh = real(7);
    vtg_.speedKmhTag = letter(8);
    return true;
}

namespace {

// A GNS mode character per system (GPS, GLONASS, ...); the best of them is the fix quality
// a GGA would have given.
int32_t qualityOfGnsMode(const char* mode, size_t length)
{
    constexpr char kByRank[] = "RFDPAEMS";
    constexpr int32_t kQuality[] = {4, 5, 2, 3, 1, 6, 7, 8};
    for (int rank = 0; kByRank[rank] != '\0'; ++rank) {
        for (size_t i = 0; i < length; ++i) {
            if (mode[i] == kByRank[rank]) {
                return kQuality[rank];
            }
        }
    }
    return 0;
}

// Satellite fields: empty (or no number) means "not sent" (-1), unlike the records' fields,
// which read 0.
int optionalInteger(const NmeaFieldIndex& fields, int field)
{
    int32_t value;
    if (!readNmeaInteger(fields.text(field), fields.length(field), value) || value < 0) {
        return -1;
    }
    return value > 0xFFFF ? 0xFFFF : static_cast<int>(value);
}

// NMEA 4.11 signal and system ids are one hexadecimal digit.
int hexDigitField(const NmeaFieldIndex& fields, int field)
{
    uint8_t value = 0;
    return readNmeaHexDigit(fields.text(field), fields.length(field), value) ? value : 0;
}

constexpr int kGsvHeaderFields = 3;  // total, number, in view
constexpr int kGsaFirstUsed = 3;
constexpr int kGsaUsedSlots = 12;
constexpr int kGsaSystemIdField = 18;  // NMEA 4.11

}  // namespace

bool NmeaStreamParser::decodeGns()
{
    gga_ = GgaRecord{};
    gga_.time = timeOfDay(1);
    gga_.latitude = real(2);
    gga_.latitudeHemisphere = letter(3);
    gga_.longitude = real(4);
    gga_.longitudeHemisphere = letter(5);
    gga_.quality = qualityOfGnsMode(fields_.text(6), fields_.length(6));
    updateFixFlag(gga_.quality != 0);
    gga_.satellitesUsed = integerAs<uint8_t>(7);
    gga_.hdop = real(8);
    // GNS gives both heights in metres and has no unit fields.
    gga_.altitude = real(9);
    gga_.altitudeUnit = 'M';
    gga_.geoidSeparation = real(10);
    gga_.geoidUnit = 'M';
    gga_.dgpsAge = real(11);
    gga_.dgpsStation = integerAs<int16_t>(12);
    return true;
}

bool NmeaStreamParser::decodeZda()
{
    zda_ = ZdaRecord{};
    zda_.time = timeOfDay(1);
    zda_.day = integerAs<uint8_t>(2);
    zda_.month = integerAs<uint8_t>(3);
    zda_.year = integerAs<uint16_t>(4);
    zda_.zoneHours = integerAs<int8_t>(5);
    zda_.zoneMinutes = integerAs<uint8_t>(6);
    return true;
}

void NmeaStreamParser::collectGsv(const char* talker)
{
    const int fields = fieldCount();
    if (fields < kGsvHeaderFields) {
        return;
    }
    // 4.11 adds the signal id after the satellites: 3 + 4n + 1 fields.
    const bool hasSignalId = (fields - kGsvHeaderFields) % 4 == 1;
    const int signalId = hasSignalId ? hexDigitField(fields_, fields) : 0;
    const int messageNumber = static_cast<int>(integer(2));
    if (sky_.gsvStartsNewEpoch(talker, signalId, messageNumber)) {
        publishSky();
    }
    sky_.noteGsvMessage(talker, signalId, messageNumber, static_cast<int>(integer(1)));
    const GnssSystem system = talkerSystem(talker[0], talker[1]);
    int satellites = (fields - kGsvHeaderFields) / 4;
    if (satellites > 4) {
        satellites = 4;
    }
    for (int k = 0; k < satellites; ++k) {
        const int first = kGsvHeaderFields + 1 + 4 * k;
        const int number = optionalInteger(fields_, first);
        // One numbering for GSV and GSA alike (satellite_numbering.h); 0 and empty stay
        // what the table drops.
        const SatelliteId id = normalizedSatellite(system, number);
        sky_.addSatellite(id.system, number > 0 ? id.prn : number,
                          optionalInteger(fields_, first + 1), optionalInteger(fields_, first + 2),
                          optionalInteger(fields_, first + 3));
    }
}

GnssSystem NmeaStreamParser::readGsaSystem(const char* talker)
{
    for (int i = 0; i < kGsaUsedSlots; ++i) {
        gsaNumbers_[i] = optionalInteger(fields_, kGsaFirstUsed + i);
    }
    NmeaFieldText extra[2] = {};
    int extraCount = 0;
    for (int slot = kGsaSystemIdField; slot <= fieldCount() && extraCount < 2; ++slot) {
        extra[extraCount++] =
            NmeaFieldText{fields_.text(slot), static_cast<int>(fields_.length(slot))};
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
