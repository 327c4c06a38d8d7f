// GSA, GSV, MSS and the receiver's own "$PSRF150" and "$ZRQ," sentences.
#include <cstring>

#include "gsa_system.h"
#include "nmea_decoder.h"
#include "satellite_numbering.h"
#include "sentence_reading.h"

using namespace sentence_reading;

namespace {

bool isGpsTalker(const char* line)
{
    return line[1] == 'G' && line[2] == 'P';
}

// The system a GSA speaks for, from its layout after the DOPs, its talker and its
// numbers (satellite_numbering.h); Unknown for a mixed list, where each number decides.
GnssSystem gsaSystem(const NmeaFieldIndex& fields, const char* line, const int* numbers)
{
    constexpr int32_t kFirstExtra = 18;  // the field after the VDOP
    NmeaFieldText extra[2] = {};
    int extraCount = 0;
    for (int32_t i = kFirstExtra; i < fields.count() && extraCount < 2; ++i) {
        const char* text = fields.text(i);
        extra[extraCount++] =
            NmeaFieldText{text, text != nullptr ? static_cast<int>(fields.length(i)) : 0};
    }
    return gsaDeclaredSystem(talkerSystem(line[1], line[2]), extra, extraCount, numbers,
                             kUsedPrnCount);
}

// A satellite number field: 1..999, or 0 for none.
uint16_t satelliteNumber(const NmeaFieldIndex& fields, int32_t index)
{
    int32_t number;
    if (!fieldInteger(fields, index, number))
        return 0;
    return number >= 1 && number <= 999 ? static_cast<uint16_t>(number) : 0;
}

}  // namespace

void NmeaDecoder::parseGsa(const char* line)
{
    ::GsaData& gsa = GsaData;
    std::memset(&gsa, 0, sizeof gsa);
    storeChar(fields, 1, gsa.selectionMode);
    storeDigit(fields, 2, gsa.fixMode);
    for (int i = 0; i < kUsedPrnCount; ++i)
        storeInteger(fields, 3 + i, gsa.usedPrns[i]);
    storeReal(fields, 15, gsa.pdop);
    storeReal(fields, 16, gsa.hdop);
    storeReal(fields, 17, gsa.vdop);

    // The per-satellite status of "$GPGSV" records. A GSA after other sentences begins a
    // new list; the GSA lines a multi-constellation receiver sends one after another add
    // up, keeping only satellites whose numbers "$GPGSV" would give the same system. A
    // "$GPGSA" right after another replaces it, as a GPS receiver's always did.
    int numbers[kUsedPrnCount];
    for (int i = 0; i < kUsedPrnCount; ++i)
        numbers[i] = satelliteNumber(fields, 3 + i);
    const GnssSystem base = gsaSystem(fields, line, numbers);
    const bool gpsTalker = isGpsTalker(line);
    if (previousGsa == GsaSeen::None || (gpsTalker && previousGsa == GsaSeen::Gps))
        gpsGsvUsedCount = 0;
    sky.beginUsedList();
    if (base != GnssSystem::Unknown)
        sky.declareUsedList(base);
    for (int i = 0; i < kUsedPrnCount; ++i) {
        const uint16_t number = static_cast<uint16_t>(numbers[i]);
        if (gpsTalker) {
            if (gsa.usedPrns[i] != 0 && gpsGsvUsedCount < kGpsGsvUsedCapacity)
                gpsGsvUsedPrns[gpsGsvUsedCount++] = gsa.usedPrns[i];
        }
        if (number == 0)
            continue;
        const SatelliteId satellite = normalizedSatellite(base, number);
        // "$GPGSV" slots carry the number as a GPS talker writes it.
        if (!gpsTalker && satellite == normalizedSatellite(GnssSystem::Gps, number) &&
            gpsGsvUsedCount < kGpsGsvUsedCapacity)
            gpsGsvUsedPrns[gpsGsvUsedCount++] = number;
        sky.addUsed(satellite.system, satellite.prn);
    }
    currentGsa = gpsTalker ? GsaSeen::Gps : GsaSeen::Other;
}

namespace {

// A PRN of 0 is no satellite: an empty slot must not match the empty entries of the
// used list and appear as a satellite used in the fix.
SatelliteStatus statusOf(const GsvSlot& slot, const uint16_t* usedPrns, int usedCount)
{
    if (slot.prn == 0)
        return SatelliteStatusNone;
    for (int i = 0; i < usedCount; ++i) {
        if (usedPrns[i] == slot.prn)
            return SatelliteStatusUsed;
    }
    return slot.snr > 0 ? SatelliteStatusTracked : SatelliteStatusInView;
}

// NMEA 4.11 puts the signal id after the last satellite: the fields after the three
// counts are then one more than a multiple of four. One hexadecimal digit, 1..F.
uint8_t gsvSignalId(const NmeaFieldIndex& fields)
{
    const int32_t afterCounts = fields.count() - 4;
    if (afterCounts < 1 || afterCounts % 4 != 1)
        return 0;
    const char* text = fields.text(fields.count() - 1);
    if (text == nullptr || fields.length(fields.count() - 1) != 1)
        return 0;
    const char c = text[0];
    if (c >= '1' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

}  // namespace

void NmeaDecoder::parseGsv(const char* line)
{
    const uint8_t signalId = gsvSignalId(fields);
    // Fields of satellites in this message: four each, a trailing signal id left out.
    const int32_t satelliteEnd = fields.count() - (signalId != 0 ? 1 : 0);
    const bool gpsTalker = isGpsTalker(line);
    uint8_t messageNumber = 0;
    storeDigit(fields, 2, messageNumber);
    if (gpsTalker)
        beginGpsGsv(messageNumber);
    const bool grouped = messageNumber >= 1 && messageNumber <= kGsvMessagesPerGroup;
    if (grouped) {
        uint8_t totalMessages = 0;
        storeDigit(fields, 1, totalMessages);
        if (totalMessages > kGsvMessagesPerGroup)
            totalMessages = 0;
        const SkyBuilder::GsvMessage message{
            {line[1], line[2]}, signalId, messageNumber, totalMessages};
        if (sky.isRepeat(message))
            endSkyEpoch();  // a receiver sending GSV alone has begun its next epoch
        sky.beginMessage(message);
    }
    // Only messages 1 to 3 have slots in the GPS record; satellites of later (or garbled)
    // messages are dropped from it rather than written outside the table.
    GsvSlot* slots = gpsTalker && messageNumber >= 1 && messageNumber <= kGsvMessagesHeld
                         ? &GsvData.slots[4 * (messageNumber - 1)]
                         : nullptr;
    const GnssSystem talker = talkerSystem(line[1], line[2]);
    for (int32_t k = 0, first = 4; first < satelliteEnd || (slots != nullptr && k < 4);
         ++k, first += 4) {
        // Each field is read once and given to both tables; one that is absent or empty
        // leaves the GPS record's member as it was.
        int32_t number = 0, elevation = 0, azimuth = 0, snr = 0;
        const bool inMessage = first < satelliteEnd;
        const bool hasNumber = inMessage && fieldInteger(fields, first, number);
        const bool hasElevation = inMessage && fieldInteger(fields, first + 1, elevation);
        const bool hasAzimuth = inMessage && fieldInteger(fields, first + 2, azimuth);
        const bool hasSnr = inMessage && fieldInteger(fields, first + 3, snr);
        if (slots != nullptr && k < 4) {
            GsvSlot& slot = slots[k];
            if (hasNumber)
                slot.prn = static_cast<uint16_t>(number);
            if (hasElevation)
                slot.elevation = static_cast<int8_t>(elevation);
            if (hasAzimuth)
                slot.azimuth = static_cast<uint16_t>(azimuth);
            if (hasSnr)
                slot.snr = static_cast<int8_t>(snr);
            slot.status = statusOf(slot, gpsGsvUsedPrns, gpsGsvUsedCount);
        }
        if (!grouped || !hasNumber || number < 1 || number > 999)
            continue;
        const SatelliteId satellite = normalizedSatellite(talker, number);
        constexpr int32_t kEmpty = SkyBuilder::kNoValue;
        sky.addSatellite(satellite.system, satellite.prn, hasElevation ? elevation : kEmpty,
                         hasAzimuth ? azimuth : kEmpty, hasSnr ? snr : kEmpty);
    }
}

// The "$GPGSV" record as Pelorin's GPS-only display has always had it: three messages of
// four slots, cleared by message 1.
void NmeaDecoder::beginGpsGsv(uint8_t messageNumber)
{
    ::GsvData& gsv = GsvData;
    if (messageNumber == 1)
        std::memset(&gsv, 0, sizeof gsv);  // a new cycle: no slot of the last one survives
    // The counts describe this message, so a message lacking them must not inherit the
    // previous message's counts (and be taken for the end of a cycle).
    gsv.totalMessages = 0;
    gsv.messageNumber = 0;
    gsv.satellitesInView = 0;
    storeDigit(fields, 1, gsv.totalMessages);
    storeDigit(fields, 2, gsv.messageNumber);
    storeInteger(fields, 3, gsv.satellitesInView);
}

void NmeaDecoder::parseMss(const char*)
{
    ::MssData& mss = MssData;
    std::memset(&mss, 0, sizeof mss);
    storeInteger(fields, 1, mss.signalStrength);
    storeInteger(fields, 2, mss.signalToNoise);
    storeReal(fields, 3, mss.beaconFrequency);
    storeReal(fields, 4, mss.beaconBitRate);
    storeInteger(fields, 5, mss.channel);
}

void NmeaDecoder::parseOkToSend(const char*)
{
    okToSend = 0;
    storeDigit(fields, 1, okToSend);
}

void NmeaDecoder::parseProprietary(const char* line)
{
    std::memset(proprietaryText, 0, sizeof proprietaryText);
    std::strncpy(proprietaryText, line, sizeof proprietaryText - 1);
}
