#include "navigation_texts.h"

#include <cmath>
#include <cstdio>

#include "geodetic.h"

namespace {

constexpr char kNoFix[] = "no fix";
constexpr char kNone[] = "none";
constexpr double kKnotsToKmh = 1.852;
constexpr double kPi = 3.14159265358979323846;

template <size_t N>
void put(char (&text)[N], const char* value)
{
    std::snprintf(text, N, "%s", value);
}

void formatMotion(double speedKmh, double headingDegrees, NavigationTexts& texts)
{
    std::snprintf(texts.speed, sizeof texts.speed, "%.1f km/h", speedKmh);
    // A receiver standing still has no heading worth showing.
    if (speedKmh < 0.5)
        put(texts.heading, "-");
    else
        std::snprintf(texts.heading, sizeof texts.heading, "%.0f\xB0", headingDegrees);
    texts.rows |= RowSpeed | RowHeading;
}

}  // namespace

double nmeaCoordinateToDegrees(double value)
{
    double scaled = value * 0.01;
    double whole = 0.0;
    double fraction = std::modf(scaled, &whole);
    return whole + fraction * 5.0 / 3.0;
}

void formatTimeOfDay(uint8_t hours, uint8_t minutes, double seconds,
                     char (&text)[kNavigationTextSize])
{
    int wholeSeconds = 0;
    if (seconds >= 59.0)
        wholeSeconds = 59;
    else if (seconds > 0.0)
        wholeSeconds = static_cast<int>(seconds);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, wholeSeconds);
}

void formatTimeOfDayMilliseconds(int32_t millisecondOfDay, char (&text)[kNavigationTextSize])
{
    const int32_t day = 86400 * 1000;
    const int32_t time = millisecondOfDay < 0 ? 0 : millisecondOfDay % day;
    const int seconds = static_cast<int>(time / 1000);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
}

void formatDate(const CivilDate& date, char (&text)[kNavigationTextSize])
{
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
}

void formatUsedSatellites(const uint8_t* prns, int count, char (&text)[kUsedListTextSize])
{
    if (count > kSatelliteSlots)
        count = kSatelliteSlots;
    size_t used = 0;
    text[0] = '\0';
    for (int i = 0; i < count; ++i) {
        int written = std::snprintf(text + used, sizeof text - used, i == 0 ? "%d" : ", %d",
                                    static_cast<int>(static_cast<int8_t>(prns[i])));
        if (written < 0 || used + static_cast<size_t>(written) >= sizeof text)
            break;
        used += static_cast<size_t>(written);
    }
    text[used] = '\0';
}

bool usedSatellitesFromSky(const SkyTable& sky, char (&text)[kUsedListTextSize])
{
    if (sky.used == 0)
        return false;
    size_t length = 0;
    char built[kUsedListTextSize];
    built[0] = '\0';
    const int count = sky.inView < kSkyCapacity ? sky.inView : kSkyCapacity;
    for (int i = 0; i < count; ++i) {
        const SkySatellite& s = sky.satellites[i];
        if (!skyUsed(s))
            continue;
        int written =
            std::snprintf(built + length, sizeof built - length, "%s%c%d", length == 0 ? "" : ", ",
                          gnssSystemLetter(s.system), static_cast<int>(s.number));
        if (written < 0 || length + static_cast<size_t>(written) >= sizeof built)
            break;  // what fits is shown; the count row has the whole number
        length += static_cast<size_t>(written);
    }
    built[length] = '\0';
    std::snprintf(text, sizeof text, "%s", built);
    return true;
}

void motionFromEcef(double x, double y, double z, double vx, double vy, double vz, double& speedKmh,
                    double& headingDegrees)
{
    EcefPosition ecef;
    ecef.x = x;
    ecef.y = y;
    ecef.z = z;
    GeodeticPosition geodetic;
    ecefToGeodetic(ecef, geodetic);
    const double lat = geodetic.latitude * kPi / 180.0;
    const double lon = geodetic.longitude * kPi / 180.0;
    // The velocity in the local east/north plane at the position.
    const double east = -std::sin(lon) * vx + std::cos(lon) * vy;
    const double north = -std::sin(lat) * std::cos(lon) * vx - std::sin(lat) * std::sin(lon) * vy +
                         std::cos(lat) * vz;
    speedKmh = std::sqrt(east * east + north * north) * 3.6;
    double heading = std::atan2(east, north) * 180.0 / kPi;
    if (heading < 0.0)
        heading += 360.0;
    if (heading >= 360.0)
        heading -= 360.0;
    headingDegrees = heading;
}

NavigationTexts navigationTextsFromGga(const GgaRecord& gga)
{
    NavigationTexts texts{};
    texts.rows =
        RowPosition | RowLatitude | RowLongitude | RowAltitude | RowTime | RowSatsUsed | RowHdop;
    formatTimeOfDay(gga.time.hours, gga.time.minutes, gga.time.seconds, texts.time);
    std::snprintf(texts.satsUsed, sizeof texts.satsUsed, "%02d", gga.satellitesUsed);
    if (gga.hdop > 0.0)
        std::snprintf(texts.hdop, sizeof texts.hdop, "%.1f", gga.hdop);
    else
        put(texts.hdop, kNone);
    if (gga.satellitesUsed == 0)
        texts.rows |= RowUsedList;  // cleared

    if (gga.quality <= 0) {
        put(texts.position, kNoFix);
        put(texts.latitude, kNoFix);
        put(texts.longitude, kNoFix);
        put(texts.altitude, kNoFix);
        return texts;
    }
    double latitudeDegrees = nmeaCoordinateToDegrees(gga.latitude);
    double longitudeDegrees = nmeaCoordinateToDegrees(gga.longitude);

    GeodeticPosition geodetic;
    geodetic.latitude = gga.latitudeHemisphere == 'S' ? -latitudeDegrees : latitudeDegrees;
    geodetic.longitude = gga.longitudeHemisphere == 'W' ? -longitudeDegrees : longitudeDegrees;
    geodetic.height = gga.altitude;
    EcefPosition ecef;
    geodeticToEcef(geodetic, ecef);

    std::snprintf(texts.position, sizeof texts.position, "%.0f %.0f %.0f", ecef.x, ecef.y, ecef.z);
    std::snprintf(texts.latitude, sizeof texts.latitude, "%.5f %c", latitudeDegrees,
                  gga.latitudeHemisphere);
    std::snprintf(texts.longitude, sizeof texts.longitude, "%.5f %c", longitudeDegrees,
                  gga.longitudeHemisphere);
    std::snprintf(texts.altitude, sizeof texts.altitude, "%.1f m MSL", gga.altitude);
    return texts;
}

bool navDataShowsPosition(const NavDataRecord& navData)
{
    return navDataHasFix(navData) && !(navData.x == 0 && navData.y == 0 && navData.z == 0);
}

NavigationTexts navigationTextsFromNavData(const NavDataRecord& navData, const ReceiverUtc& utc)
{
    NavigationTexts texts{};
    texts.rows = RowPosition | RowVelocity | RowLatitude | RowLongitude | RowAltitude | RowTime |
                 RowSatsUsed | RowHdop | RowUsedList | RowSpeed | RowHeading;
    if (utc.valid && utc.fromGps && utc.millisecondOfDay >= 0) {
        formatTimeOfDayMilliseconds(utc.millisecondOfDay, texts.time);
        formatDate(utc.time.date, texts.date);
        texts.rows |= RowDate;
    } else if (utc.valid) {
        formatTimeOfDay(static_cast<uint8_t>(utc.time.hour), static_cast<uint8_t>(utc.time.minute),
                        utc.time.second, texts.time);
        formatDate(utc.time.date, texts.date);
        texts.rows |= RowDate;
    } else {
        formatTimeOfDay(navData.hours, navData.minutes, navData.seconds, texts.time);
    }
    std::snprintf(texts.satsUsed, sizeof texts.satsUsed, "%02d", navData.satellitesInFix);
    if (navData.hdop > 0.0f)
        std::snprintf(texts.hdop, sizeof texts.hdop, "%.1f", static_cast<double>(navData.hdop));
    else
        put(texts.hdop, kNone);
    if (navData.satellitesInFix > 0)
        formatUsedSatellites(navData.channelPrn, navData.satellitesInFix, texts.usedSatellites);

    // The earth's centre is what a receiver without a position reports; with a position
    // but no fix in its mode bits it reports the last or a dead-reckoned one.
    if (!navDataShowsPosition(navData)) {
        put(texts.position, kNoFix);
        put(texts.velocity, kNoFix);
        put(texts.latitude, kNoFix);
        put(texts.longitude, kNoFix);
        put(texts.altitude, kNoFix);
        put(texts.speed, kNoFix);
        put(texts.heading, kNoFix);
        return texts;
    }
    std::snprintf(texts.position, sizeof texts.position, "%d %d %d", static_cast<int>(navData.x),
                  static_cast<int>(navData.y), static_cast<int>(navData.z));
    std::snprintf(texts.velocity, sizeof texts.velocity, "%.3f %.3f %.3f",
                  static_cast<double>(navData.vx), static_cast<double>(navData.vy),
                  static_cast<double>(navData.vz));
    EcefPosition ecef;
    ecef.x = navData.x;
    ecef.y = navData.y;
    ecef.z = navData.z;
    GeodeticPosition geodetic;
    ecefToGeodetic(ecef, geodetic);
    std::snprintf(texts.latitude, sizeof texts.latitude, "%.5f %c", std::fabs(geodetic.latitude),
                  geodetic.latitude < 0.0 ? 'S' : 'N');
    std::snprintf(texts.longitude, sizeof texts.longitude, "%.5f %c", std::fabs(geodetic.longitude),
                  geodetic.longitude < 0.0 ? 'W' : 'E');
    std::snprintf(texts.altitude, sizeof texts.altitude, "%.1f m ellipsoid", geodetic.height);
    double speedKmh = 0.0, heading = 0.0;
    motionFromEcef(ecef.x, ecef.y, ecef.z, navData.vx, navData.vy, navData.vz, speedKmh, heading);
    formatMotion(speedKmh, heading, texts);
    return texts;
}

NavigationTexts navigationTextsFromRmc(const RmcRecord& rmc)
{
    NavigationTexts texts{};
    if (rmc.status != 'A')
        return texts;
    formatMotion(rmc.speedKnots * kKnotsToKmh, rmc.courseDegrees, texts);
    if (rmc.month >= 1 && rmc.month <= 12 && rmc.day >= 1 && rmc.day <= 31) {
        CivilDate date{2000 + rmc.year, rmc.month, rmc.day};
        formatDate(date, texts.date);
        texts.rows |= RowDate;
    }
    return texts;
}

NavigationTexts navigationTextsFromVtg(const VtgRecord& vtg)
{
    NavigationTexts texts{};
    const double kmh = vtg.speedKmhTag == 'K' ? vtg.speedKmh : vtg.speedKnots * kKnotsToKmh;
    formatMotion(kmh, vtg.courseTrue, texts);
    return texts;
}

bool usedSatellitesFromGsa(const GsaRecord& gsa, int satsUsedCount, char (&text)[kUsedListTextSize])
{
    if (satsUsedCount == 0)
        return false;
    formatUsedSatellites(gsa.usedPrn, satsUsedCount, text);
    return true;
}
