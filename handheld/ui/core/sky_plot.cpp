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

SatelliteRowTexts skySatelliteRow(const SkySatellite& satellite, int index)
{
    const int column = index < kTableRowsShown ? 0 : 120;
    SatelliteRowTexts row{};
    row.cellCount = 4;
    for (int i = 0; i < 4; ++i)
        row.x[i] = kSkyColumnX[i] + column;
    std::snprintf(row.cell[0], kSkyCellSize, "%c%02d", gnssSystemLetter(satellite.system),
                  static_cast<int>(satellite.number));
    if (satellite.positionKnown) {
        std::snprintf(row.cell[1], kSkyCellSize, "%03d", static_cast<int>(satellite.azimuth));
        std::snprintf(row.cell[2], kSkyCellSize, "%02d", static_cast<int>(satellite.elevation));
    } else {
        std::snprintf(row.cell[1], kSkyCellSize, "---");
        std::snprintf(row.cell[2], kSkyCellSize, "--");
    }
    std::snprintf(row.cell[3], kSkyCellSize, "%02d", static_cast<int>(satellite.snr));
    return row;
}

int snrBarLength(int snr)
{
    if (snr <= 0)
        return 0;
    if (snr >= 50)
        return kSnrBarMax;
    return snr * kSnrBarMax / 50;
}

namespace {

bool clashes(const SkyPoint& a, const SkyPoint& b, int distance)
{
    const int dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < distance * distance;
}

bool clashesWithEarlier(const SkyPoint* points, int index, SkyPoint at, int distance)
{
    for (int j = 0; j < index; ++j)
        if (clashes(points[j], at, distance))
            return true;
    return false;
}

}  // namespace

int separateDiscs(SkyPoint* points, int count)
{
    // Offsets tried, nearest first: a disc moves at most two diameters.
    static const int kSteps[][2] = {
        {0, 0},  {1, 0},  {-1, 0},  {0, 1},  {0, -1}, {1, 1},  {-1, 1}, {1, -1},  {-1, -1},
        {2, 0},  {-2, 0}, {0, 2},   {0, -2}, {2, 1},  {-2, 1}, {2, -1}, {-2, -1}, {1, 2},
        {-1, 2}, {1, -2}, {-1, -2}, {2, 2},  {-2, 2}, {2, -2}, {-2, -2}};
    const int diameter = 2 * kDiscRadius + 1;
    bool crowded = false;
    for (int i = 0; i < count; ++i) {
        const SkyPoint original = points[i];
        bool placed = false;
        for (const auto& step : kSteps) {
            SkyPoint at{original.x + step[0] * diameter, original.y + step[1] * diameter};
            if (!clashesWithEarlier(points, i, at, diameter)) {
                points[i] = at;
                placed = true;
                break;
            }
        }
        if (!placed) {
            points[i] = original;
            crowded = true;
        }
    }
    if (!crowded)
        return kDiscRadius;
    // Smaller discs need less room; where they still touch, the later one is drawn over.
    return kCrowdedDiscRadius;
}

int skyRingRadius(int ring)
{
    const int elevations[kSkyRingCount] = {0, 30, 60};
    const int index = ring >= 0 && ring < kSkyRingCount ? ring : 0;
    return (90 - elevations[index]) * kSkyRadius / 90;
}

SkyLabelPlace skyRingLabel(int ring)
{
    static const char* const kTexts[kSkyRingCount] = {"0\xB0", "30\xB0", "60\xB0"};
    const int index = ring >= 0 && ring < kSkyRingCount ? ring : 0;
    const int radius = skyRingRadius(index);
    // Just inside each ring on the western half of the east-west line, where the ring runs
    // nearly upright and leaves the most room beside it.
    SkyLabelPlace place;
    place.text = kTexts[index];
    place.x = kSkyCentreX - radius + 2;
    place.y = kSkyCentreY - 8;
    return place;
}

SkyLabelPlace skyDirectionLabel(int direction)
{
    switch (direction) {
    case 1:
        return SkyLabelPlace{"E", kSkyCentreX + kSkyRadius + 3, kSkyCentreY - 6};
    case 2:
        return SkyLabelPlace{"S", kSkyCentreX - 3, kSkyCentreY + kSkyRadius + 1};
    case 3:
        return SkyLabelPlace{"W", kSkyCentreX - kSkyRadius - 12, kSkyCentreY - 6};
    default:
        return SkyLabelPlace{"N", kSkyCentreX - 3, kSkyCentreY - kSkyRadius - 14};
    }
}
