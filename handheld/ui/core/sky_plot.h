// Geometry and row texts of the signal level view: where a satellite sits on the sky plot
// (horizon circle of radius 60 around (120, 178), north up, east right) and what its table
// row reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "receiver_records.h"

struct SkyPoint {
    int x;
    int y;
};

constexpr int kSkyCentreX = 120;
constexpr int kSkyCentreY = 178;
constexpr int kSkyRadius = 60;

// Elevation and azimuth in degrees. The radius is worked out in single precision, as the
// receiver tables carry it, and truncated; a negative elevation lies outside the horizon.
SkyPoint skyPosition(double elevation, double azimuth);

constexpr size_t kSkyCellSize = 16;

// One table row: the cells and their x positions (column offset included).
struct SatelliteRowTexts {
    int cellCount;
    int x[5];
    char cell[5][kSkyCellSize];
};

// Entry index 0 to 5 goes to the left column, 6 to 11 to the right one.
SatelliteRowTexts nmeaSatelliteRow(const GsvSatellite& satellite, int index);
SatelliteRowTexts sirfSatelliteRow(const TrackerChannel& channel, int index);

// Row r (0 to 5) of either column.
inline int satelliteRowY(int index)
{
    return 16 + 14 * (index % 6);
}
