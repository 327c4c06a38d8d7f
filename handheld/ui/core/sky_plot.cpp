#include "sky_plot.h"

#include <cmath>
#include <cstdio>

SkyPoint skyPosition(double elevation, double azimuth)
{
    const float radiusFactor = 1.0f - static_cast<float>(elevation) * 0.011111111f;
    const int radius = static_cast<int>(radiusFactor * static_cast<float>(kSkyRadius));
    const double radians = azimuth * 3.14159265358979323846 / 180.0;
    SkyPoint point;
    point.x = static_cast<int>(std::sin(radians) * radius + kSkyCentreX);
    point.y = static_cast<int>(kSkyCentreY - std::cos(radians) * radius);
    return point;
}

SatelliteRowTexts nmeaSatelliteRow(const GsvSatellite& satellite, int index)
{
    const int column = index < 6 ? 0 : 120;
    SatelliteRowTexts row{};
    row.cellCount = 4;
    const int xs[4] = {5, 46, 75, 97};
    for (int i = 0; i < 4; ++i)
        row.x[i] = xs[i] + column;
    std::snprintf(row.cell[0], kSkyCellSize, "%02d", satellite.prn);
    std::snprintf(row.cell[1], kSkyCellSize, "%03d", satellite.azimuth);
    std::snprintf(row.cell[2], kSkyCellSize, "%02d", satellite.elevation);
    std::snprintf(row.cell[3], kSkyCellSize, "%02d", satellite.snr);
    return row;
}

SatelliteRowTexts sirfSatelliteRow(const TrackerChannel& channel, int index)
{
    const int column = index < 6 ? 0 : 120;
    SatelliteRowTexts row{};
    row.cellCount = 5;
    const int xs[5] = {5, 25, 46, 75, 97};
    for (int i = 0; i < 5; ++i)
        row.x[i] = xs[i] + column;
    std::snprintf(row.cell[0], kSkyCellSize, "%02d", channel.prn);
    std::snprintf(row.cell[1], kSkyCellSize, "%02X", static_cast<unsigned>(channel.state));
    std::snprintf(row.cell[2], kSkyCellSize, "%03.0f", static_cast<double>(channel.azimuth));
    std::snprintf(row.cell[3], kSkyCellSize, "%02.0f", static_cast<double>(channel.elevation));
    std::snprintf(row.cell[4], kSkyCellSize, "%02d", channel.averageCn0);
    return row;
}
