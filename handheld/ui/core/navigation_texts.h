// Texts of the navigation view, formatted from the records the parsers hand over. The view
// code only puts them into its controls.
//
// What the view shows, one value per row: the position and velocity as ECEF metres and
// metres per second, latitude and longitude, the altitude with its unit and reference ("m
// MSL" from GGA, "m ellipsoid" from SiRF's ECEF position), speed in km/h and heading in
// degrees, the UTC date and time, the satellites used and HDOP. Without a fix the position
// rows read "no fix" rather than zeros, and HDOP reads "none" when the receiver gave none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "receiver_clock.h"
#include "receiver_records.h"
#include "sky_table.h"

constexpr size_t kNavigationTextSize = 64;
constexpr size_t kUsedListTextSize = 256;  // letters and numbers of every used satellite

// ddmm.mmmm / dddmm.mmmm as one number -> decimal degrees (2530.6 -> 25.51).
double nmeaCoordinateToDegrees(double value);

// "hh:mm:ss" in whole seconds. The fraction is cut off, never rounded, so 59.5 s and more
// still read 59 and the clock never shows a 60th second.
void formatTimeOfDay(uint8_t hours, uint8_t minutes, double seconds,
                     char (&text)[kNavigationTextSize]);

// The same from whole milliseconds since midnight (0 to 86399999), in integers throughout.
void formatTimeOfDayMilliseconds(int32_t millisecondOfDay, char (&text)[kNavigationTextSize]);

// "5, 14, 22, 30": the first count entries (at most 12), each as a signed 8-bit number.
void formatUsedSatellites(const uint8_t* prns, int count, char (&text)[kUsedListTextSize]);

// The used satellites of a multi-constellation sky, each as its system letter and number
// ("G5, G14, R65, E11"); false (text untouched) when the table names none in use.
bool usedSatellitesFromSky(const SkyTable& sky, char (&text)[kUsedListTextSize]);

// Horizontal speed (km/h) and heading (degrees from true north, 0 to 360) of an ECEF
// velocity at an ECEF position.
void motionFromEcef(double x, double y, double z, double vx, double vy, double vz, double& speedKmh,
                    double& headingDegrees);

// Which rows a set of texts writes.
enum NavigationRow : uint32_t {
    RowPosition = 1u << 0,
    RowVelocity = 1u << 1,
    RowLatitude = 1u << 2,
    RowLongitude = 1u << 3,
    RowAltitude = 1u << 4,
    RowTime = 1u << 5,
    RowSatsUsed = 1u << 6,
    RowHdop = 1u << 7,
    RowUsedList = 1u << 8,
    RowSpeed = 1u << 9,
    RowHeading = 1u << 10,
    RowDate = 1u << 11,
};

// The rows that belong to a position fix.
constexpr uint32_t kFixRows =
    RowPosition | RowVelocity | RowLatitude | RowLongitude | RowAltitude | RowSpeed | RowHeading;

struct NavigationTexts {
    uint32_t rows;  // NavigationRow bits of the texts that are set
    char position[kNavigationTextSize];
    char velocity[kNavigationTextSize];
    char latitude[kNavigationTextSize];
    char longitude[kNavigationTextSize];
    char altitude[kNavigationTextSize];
    char time[kNavigationTextSize];
    char satsUsed[kNavigationTextSize];
    char hdop[kNavigationTextSize];
    char usedSatellites[kUsedListTextSize];
    char speed[kNavigationTextSize];
    char heading[kNavigationTextSize];
    char date[kNavigationTextSize];
};

// What a GGA sentence writes. The position line is the ECEF point of the signed latitude
// and longitude; the latitude and longitude lines show the unsigned value and the letter.
// The used list is cleared when no satellite is used.
NavigationTexts navigationTextsFromGga(const GgaRecord& gga);

// What SiRF message 2 writes, with its time as UTC (the receiver clock's, from the GPS week
// and time of week less the leap seconds). A position its mode bits do not call a fix
// (navDataHasFix) is not shown: those rows read "no fix".
NavigationTexts navigationTextsFromNavData(const NavDataRecord& navData, const ReceiverUtc& utc);
// Whether message 2 carries a position worth showing: a fix in its mode bits, not the
// earth's centre.
bool navDataShowsPosition(const NavDataRecord& navData);

// What RMC writes: speed, heading and the date (only when valid), and the time.
NavigationTexts navigationTextsFromRmc(const RmcRecord& rmc);
// What VTG writes: speed and heading.
NavigationTexts navigationTextsFromVtg(const VtgRecord& vtg);

// The used-satellite line after a GSA sentence: false (line untouched) while the latest GGA
// reported no satellite in use.
bool usedSatellitesFromGsa(const GsaRecord& gsa, int satsUsedCount,
                           char (&text)[kUsedListTextSize]);

// "2026-12-24".
void formatDate(const CivilDate& date, char (&text)[kNavigationTextSize]);
