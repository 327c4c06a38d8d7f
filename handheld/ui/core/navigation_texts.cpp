#include "navigation_texts.h"

#include <cmath>
#include <cstdio>

#include "geodetic.h"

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

void formatUsedSatellites(const uint8_t* prns, int count, char (&text)[kNavigationTextSize])
{
    if (count > kSatelliteSlots)
        count = kSatelliteSlots;
    size_t used = 0;
    text[used++] = '[';
    for (int i = 0; i < count; ++i) {
        int written = std::snprintf(text + used, sizeof text - used, i == 0 ? "%2d" : ",%2d",
                                    static_cast<int>(static_cast<int8_t>(prns[i])));
        if (written < 0 || used + static_cast<size_t>(written) >= sizeof text - 1)
            break;
        used += static_cast<size_t>(written);
    }
    text[used++] = ']';
    text[used] = '\0';
}

NavigationTexts navigationTextsFromGga(const GgaRecord& gga)
{
    NavigationTexts texts{};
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
    std::snprintf(texts.altitude, sizeof texts.altitude, "%.5f", gga.altitude);
    formatTimeOfDay(gga.time.hours, gga.time.minutes, gga.time.seconds, texts.time);
    std::snprintf(texts.satsUsed, sizeof texts.satsUsed, "%02d", gga.satellitesUsed);
    std::snprintf(texts.hdop, sizeof texts.hdop, "%.1f", gga.hdop);
    texts.hasVelocity = false;
    texts.hasUsedSatellites = gga.satellitesUsed == 0;
    return texts;
}

NavigationTexts navigationTextsFromNavData(const NavDataRecord& navData)
{
    NavigationTexts texts{};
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
    std::snprintf(texts.latitude, sizeof texts.latitude, "%.5f", geodetic.latitude);
    std::snprintf(texts.longitude, sizeof texts.longitude, "%.5f", geodetic.longitude);
    std::snprintf(texts.altitude, sizeof texts.altitude, "%.5f", geodetic.height);
    formatTimeOfDay(navData.hours, navData.minutes, navData.seconds, texts.time);
    std::snprintf(texts.satsUsed, sizeof texts.satsUsed, "%02d", navData.satellitesInFix);
    std::snprintf(texts.hdop, sizeof texts.hdop, "%.1f", static_cast<double>(navData.hdop));
    texts.hasVelocity = true;
    texts.hasUsedSatellites = true;
    if (navData.satellitesInFix > 0)
        formatUsedSatellites(navData.channelPrn, navData.satellitesInFix, texts.usedSatellites);
    return texts;
}

bool usedSatellitesFromGsa(const GsaRecord& gsa, int satsUsedCount,
                           char (&text)[kNavigationTextSize])
{
    if (satsUsedCount == 0)
        return false;
    formatUsedSatellites(gsa.usedPrn, satsUsedCount, text);
    return true;
}
