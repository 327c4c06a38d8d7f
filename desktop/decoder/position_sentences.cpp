// GGA, GLL, RMC, VTG and ZDA: position, motion and time. Values are stored as sent.
#include <cstring>

#include "nmea_decoder.h"
#include "sentence_reading.h"

using namespace sentence_reading;

void NmeaDecoder::parseGga(const char* line)
{
    ::GgaData& gga = GgaData;
    std::memset(&gga, 0, sizeof gga);
    storeTime(line, 1, gga.time);
    storeReal(line, 2, gga.latitude);
    storeChar(line, 3, gga.northSouth);
    storeReal(line, 4, gga.longitude);
    storeChar(line, 5, gga.eastWest);
    storeDigit(line, 6, gga.fixQuality);
    storeInteger(line, 7, gga.satellitesUsed);
    storeReal(line, 8, gga.hdop);
    storeReal(line, 9, gga.altitude);
    storeReal(line, 11, gga.geoidSeparation);
    storeReal(line, 13, gga.dgpsAge);
    storeInteger(line, 14, gga.dgpsStation);

    FixHook hook = gga.fixQuality != 0 ? onFix : onNoFix;
    if (hook)
        hook(this);
}

void NmeaDecoder::parseGll(const char* line)
{
    ::GllData& gll = GllData;
    std::memset(&gll, 0, sizeof gll);
    storeReal(line, 1, gll.latitude);
    storeChar(line, 2, gll.northSouth);
    storeReal(line, 3, gll.longitude);
    storeChar(line, 4, gll.eastWest);
    storeTime(line, 5, gll.time);
    storeChar(line, 6, gll.status);
    storeChar(line, 7, gll.mode);
}

void NmeaDecoder::parseRmc(const char* line)
{
    ::RmcData& rmc = RmcData;
    std::memset(&rmc, 0, sizeof rmc);
    storeTime(line, 1, rmc.time);
    storeChar(line, 2, rmc.status);
    storeReal(line, 3, rmc.latitude);
    storeChar(line, 4, rmc.northSouth);
    storeReal(line, 5, rmc.longitude);
    storeChar(line, 6, rmc.eastWest);
    storeReal(line, 7, rmc.speedOverGround);
    storeReal(line, 8, rmc.courseOverGround);
    storeDate(line, 9, rmc.date);
    storeReal(line, 10, rmc.magneticVariation);
    storeChar(line, 11, rmc.variationDirection);
    storeChar(line, 12, rmc.mode);

    // GGA of the same second has already reported this fix; hours are not compared.
    if (rmc.time.minutes == GgaData.time.minutes && rmc.time.seconds == GgaData.time.seconds)
        return;
    FixHook hook = rmc.status == 'V' ? onNoFix : onFix;
    if (hook)
        hook(this);
}

void NmeaDecoder::parseVtg(const char* line)
{
    ::VtgData& vtg = VtgData;
    std::memset(&vtg, 0, sizeof vtg);
    storeReal(line, 1, vtg.trueCourse);
    storeReal(line, 3, vtg.magneticCourse);
    storeReal(line, 5, vtg.speedKnots);
    storeReal(line, 7, vtg.speedKmh);
    storeChar(line, 9, vtg.mode);
}

void NmeaDecoder::parseZda(const char* line)
{
    ::ZdaData& zda = ZdaData;
    std::memset(&zda, 0, sizeof zda);
    storeTime(line, 1, zda.time);
    storeInteger(line, 2, zda.date.day);
    storeInteger(line, 3, zda.date.month);
    storeInteger(line, 4, zda.date.year);
    storeInteger(line, 5, zda.localZoneHours);
    storeInteger(line, 6, zda.localZoneMinutes);
}
