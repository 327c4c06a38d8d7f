// GSA, GSV, MSS and the receiver's own "$PSRF150" and "$ZRQ," sentences.
#include <cstring>

#include "nmea_decoder.h"
#include "sentence_reading.h"

using namespace sentence_reading;

void NmeaDecoder::parseGsa(const char* line)
{
    ::GsaData& gsa = GsaData;
    std::memset(&gsa, 0, sizeof gsa);
    storeChar(line, 1, gsa.selectionMode);
    storeDigit(line, 2, gsa.fixMode);
    for (int i = 0; i < kUsedPrnCount; ++i)
        storeInteger(line, 3 + i, gsa.usedPrns[i]);
    storeReal(line, 15, gsa.pdop);
    storeReal(line, 16, gsa.hdop);
    storeReal(line, 17, gsa.vdop);
}

namespace {

// A PRN of 0 is no satellite: an empty slot must not match the empty entries of the
// used list and appear as a satellite used in the fix.
SatelliteStatus statusOf(const GsvSlot& slot, const GsaData& gsa)
{
    if (slot.prn == 0)
        return SatelliteStatusNone;
    for (int i = 0; i < kUsedPrnCount; ++i) {
        if (gsa.usedPrns[i] == slot.prn)
            return SatelliteStatusUsed;
    }
    return slot.snr > 0 ? SatelliteStatusTracked : SatelliteStatusInView;
}

}  // namespace

void NmeaDecoder::parseGsv(const char* line)
{
    ::GsvData& gsv = GsvData;
    uint8_t messageNumber = 0;
    storeDigit(line, 2, messageNumber);
    if (messageNumber == 1)
        std::memset(&gsv, 0, sizeof gsv);  // a new cycle: no slot of the last one survives
    // The counts describe this message, so a message lacking them must not inherit the
    // previous message's counts (and be taken for the end of a cycle).
    gsv.totalMessages = 0;
    gsv.messageNumber = 0;
    gsv.satellitesInView = 0;
    storeDigit(line, 1, gsv.totalMessages);
    storeDigit(line, 2, gsv.messageNumber);
    storeInteger(line, 3, gsv.satellitesInView);

    // Only messages 1 to 3 have slots; satellites of later (or garbled) messages are
    // dropped rather than written outside the table.
    if (messageNumber < 1 || messageNumber > kGsvMessagesHeld)
        return;
    for (int k = 0; k < 4; ++k) {
        GsvSlot& slot = gsv.slots[4 * (messageNumber - 1) + k];
        storeInteger(line, 4 + 4 * k, slot.prn);
        storeInteger(line, 5 + 4 * k, slot.elevation);
        storeInteger(line, 6 + 4 * k, slot.azimuth);
        storeInteger(line, 7 + 4 * k, slot.snr);
        slot.status = statusOf(slot, GsaData);
    }
}

void NmeaDecoder::parseMss(const char* line)
{
    ::MssData& mss = MssData;
    std::memset(&mss, 0, sizeof mss);
    storeInteger(line, 1, mss.signalStrength);
    storeInteger(line, 2, mss.signalToNoise);
    storeReal(line, 3, mss.beaconFrequency);
    storeReal(line, 4, mss.beaconBitRate);
    storeInteger(line, 5, mss.channel);
}

void NmeaDecoder::parseOkToSend(const char* line)
{
    okToSend = 0;
    storeDigit(line, 1, okToSend);
}

void NmeaDecoder::parseProprietary(const char* line)
{
    std::memset(proprietaryText, 0, sizeof proprietaryText);
    std::strncpy(proprietaryText, line, sizeof proprietaryText - 1);
    // An absent identifier reads as 0, like any other empty numeric field.
    int32_t identifier = 0;
    storeInteger(line, 1, identifier);
    if (onProprietary)
        onProprietary(this, identifier, proprietaryText);
}
