// GGA, GLL, RMC, VTG and ZDA: position, motion and time. Values are stored as sent.
#include <cstring>

#include "nmea_decoder.h"
#include "sentence_reading.h"

using namespace sentence_reading;

void NmeaDecoder::parseGga(const char*)
{
    ::GgaData& gga = GgaData;
    std::memset(&gga, 0, sizeof gga);
    storeTime(fields, 1, gga.time);
    storeReal(fields, 2, gga.latitude);
    storeChar(fields, 3, gga.northSouth);
    storeReal(fields, 4, gga.longitude);
    storeChar(fields, 5, gga.eastWest);
    storeDigit(fields, 6, gga.fixQuality);
    storeInteger(fields, 7, gga.satellitesUsed);
    storeReal(fields, 8, gga.hdop);
    storeReal(fields, 9, gga.altitude);
    storeReal(fields, 11, gga.geoidSeparation);
    storeReal(fields, 13, gga.dgpsAge);
    storeInteger(fields, 14, gga.dgpsStation);
}

void NmeaDecoder::parseGll(const char*)
{
    ::GllData& gll = GllData;
    std::memset(&gll, 0, sizeof gll);
    storeReal(fields, 1, gll.latitude);
    storeChar(fields, 2, gll.northSouth);
    storeReal(fields, 3, gll.longitude);
    storeChar(fields, 4, gll.eastWest);
    storeTime(fields, 5, gll.time);
    storeChar(fields, 6, gll.status);
    storeChar(fields, 7, gll.mode);
}

void NmeaDecoder::parseRmc(const char*)
{
    ::RmcData& rmc = RmcData;
    std::memset(&rmc, 0, sizeof rmc);
    storeTime(fields, 1, rmc.time);
    storeChar(fields, 2, rmc.status);
    storeReal(fields, 3, rmc.latitude);
    storeChar(fields, 4, rmc.northSouth);
    storeReal(fields, 5, rmc.longitude);
    storeChar(fields, 6, rmc.eastWest);
    storeReal(fields, 7, rmc.speedOverGround);
    storeReal(fields, 8, rmc.courseOverGround);
    storeDate(fields, 9, rmc.date);
    storeReal(fields, 10, rmc.magneticVariation);
    storeChar(fields, 11, rmc.variationDirection);
    storeChar(fields, 12, rmc.mode);
}

void NmeaDecoder::parseVtg(const char*)
{
    ::VtgData& vtg = VtgData;
    std::memset(&vtg, 0, sizeof vtg);
    storeReal(fields, 1, vtg.trueCourse);
    storeReal(fields, 3, vtg.magneticCourse);
    storeReal(fields, 5, vtg.speedKnots);
    storeReal(fields, 7, vtg.speedKmh);
    storeChar(fields, 9, vtg.mode);
}

void NmeaDecoder::parseZda(const char*)
{
    ::ZdaData& zda = ZdaData;
    std::memset(&zda, 0, sizeof zda);
    storeTime(fields, 1, zda.time);
    storeInteger(fields, 2, zda.date.day);
    storeInteger(fields, 3, zda.date.month);
    storeInteger(fields, 4, zda.date.year);
    storeInteger(fields, 5, zda.localZoneHours);
    storeInteger(fields, 6, zda.localZoneMinutes);
}

namespace {

// The GGA quality digit of a GNS mode letter; 0 for N and anything unknown.
uint8_t qualityOfMode(char mode)
{
    switch (mode) {
    case 'A':
        return 1;
    case 'D':
        return 2;
    case 'P':
        return 3;
    case 'R':
        return 4;
    case 'F':
        return 5;
    case 'E':
        return 6;
    case 'M':
        return 7;
    case 'S':
        return 8;
    default:
        return 0;
    }
}

}  // namespace

void NmeaDecoder::parseGns(const char*)
{
    ::GnsData& gns = GnsData;
    std::memset(&gns, 0, sizeof gns);
    storeTime(fields, 1, gns.time);
    storeReal(fields, 2, gns.latitude);
    storeChar(fields, 3, gns.northSouth);
    storeReal(fields, 4, gns.longitude);
    storeChar(fields, 5, gns.eastWest);
    if (fields.present(6)) {
        // One letter per system; the record holds the first eight.
        const size_t n = fields.length(6) < kGnsModeSize - 1 ? fields.length(6) : kGnsModeSize - 1;
        std::memcpy(gns.modes, fields.text(6), n);
        gns.modes[n] = '\0';
        for (const char* m = gns.modes; *m != '\0'; ++m) {
            if (*m != 'N') {
                gns.fixQuality = qualityOfMode(*m);
                break;
            }
        }
    }
    storeInteger(fields, 7, gns.satellitesUsed);
    storeReal(fields, 8, gns.hdop);
    storeReal(fields, 9, gns.altitude);
    storeReal(fields, 10, gns.geoidSeparation);
    storeReal(fields, 11, gns.dgpsAge);
    storeInteger(fields, 12, gns.dgpsStation);
    storeChar(fields, 13, gns.navigationStatus);

    // A receiver that sends GNS instead of GGA still gives Pelorin its position and fix,
    // through the GGA record and hooks; when GGA comes too, GGA alone does that.
    const bool standsInForGga = !ggaSinceGns;
    ggaSinceGns = false;
    if (standsInForGga) {
        ::GgaData& gga = GgaData;
        std::memset(&gga, 0, sizeof gga);
        gga.time = gns.time;
        gga.latitude = gns.latitude;
        gga.northSouth = gns.northSouth;
        gga.longitude = gns.longitude;
        gga.eastWest = gns.eastWest;
        gga.fixQuality = gns.fixQuality;
        gga.satellitesUsed = gns.satellitesUsed;
        gga.hdop = gns.hdop;
        gga.altitude = gns.altitude;
        gga.geoidSeparation = gns.geoidSeparation;
        gga.dgpsAge = gns.dgpsAge;
        gga.dgpsStation = gns.dgpsStation;
    }
    if (!standsInForGga)
        return;
    if (onGga)
        onGga(&GgaData);
    tellListeners([this](NmeaListener& l) { l.gga(*this, GgaData); });
}
