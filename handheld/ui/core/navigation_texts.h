// Texts of the navigation view, formatted from the records the parsers hand over. The view
// code only puts them into its controls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "receiver_records.h"

constexpr size_t kNavigationTextSize = 64;

// ddmm.mmmm / dddmm.mmmm as one number -> decimal degrees (2530.6 -> 25.51).
double nmeaCoordinateToDegrees(double value);

// "hh:mm:ss" in whole seconds. The fraction is cut off, never rounded, so 59.5 s and more
// still read 59 and the clock never shows a 60th second.
void formatTimeOfDay(uint8_t hours, uint8_t minutes, double seconds,
                     char (&text)[kNavigationTextSize]);

// "[ 5,14,22,30]": the first count entries (at most 12), each as a signed 8-bit number, two
// characters wide.
void formatUsedSatellites(const uint8_t* prns, int count, char (&text)[kNavigationTextSize]);

struct NavigationTexts {
    char position[kNavigationTextSize];
    char velocity[kNavigationTextSize];
    char latitude[kNavigationTextSize];
    char longitude[kNavigationTextSize];
    char altitude[kNavigationTextSize];
    char time[kNavigationTextSize];
    char satsUsed[kNavigationTextSize];
    char hdop[kNavigationTextSize];
    char usedSatellites[kNavigationTextSize];
    bool hasVelocity;        // NMEA leaves the velocity line as it was
    bool hasUsedSatellites;  // GGA touches the used list only when no satellite is used
};

// What a GGA sentence writes. The position line is the ECEF point of the signed latitude
// and longitude; the latitude and longitude lines show the unsigned value and the letter.
NavigationTexts navigationTextsFromGga(const GgaRecord& gga);

// What SiRF message 2 writes.
NavigationTexts navigationTextsFromNavData(const NavDataRecord& navData);

// The used-satellite line after a GSA sentence: false (line untouched) while the latest GGA
// reported no satellite in use.
bool usedSatellitesFromGsa(const GsaRecord& gsa, int satsUsedCount,
                           char (&text)[kNavigationTextSize]);
