#include "dashboard_geometry.h"

#include <cmath>

PixelPoint pointOnDial(PixelPoint centre, double radius, double degrees)
{
    const double a = degrees * kSkinPi / 180.0;
    // Converting a double to int truncates toward zero, as the layout expects.
    return PixelPoint{static_cast<int>(std::sin(a) * radius + centre.x),
                      static_cast<int>(std::cos(a) * (-radius) + centre.y)};
}

NeedleTriangle needleTriangle(PixelPoint centre, double degrees)
{
    return NeedleTriangle{pointOnDial(centre, kNeedleLength, degrees),
                          pointOnDial(centre, kNeedleBaseRadius, degrees + 90.0),
                          pointOnDial(centre, kNeedleBaseRadius, degrees - 90.0)};
}

double speedNeedleDegrees(uint32_t speedKmh)
{
    // Signed arithmetic: 0 km/h must point left of up, not wrap round the dial.
    return static_cast<double>(speedKmh) - 105.0;
}

double courseNeedleDegrees(uint32_t courseDeg)
{
    return static_cast<double>(courseDeg);
}

PixelPoint skyPosition(int elevation, int azimuth)
{
    if (elevation < 0)
        elevation = 0;
    if (elevation > 90)
        elevation = 90;
    const int r = static_cast<int>((1.0 - elevation / 90.0) * kSkyHorizonRadius);
    const double a = azimuth * kSkinPi / 180.0;
    const int x = static_cast<int>(std::sin(a) * r + kSkyZenith.x);
    const double v = std::cos(a) * (-r);
    const double squeeze = v < 0 ? kSkyNorthSqueeze : kSkySouthSqueeze;
    const int y = static_cast<int>(v * squeeze + kSkyZenith.y);
    return PixelPoint{x, y};
}

int signalBarHeight(int snr)
{
    if (snr <= 0)
        return 0;
    if (snr > kSignalBarFullSnr)
        return kSignalBarHeight;
    return snr * kSignalBarHeight / kSignalBarFullSnr;
}

int signalLabelLeft(int index)
{
    static const int kLefts[kSignalLabelCount] = {23,  53,  82,  112, 142, 172,
                                                  201, 231, 261, 291, 320, 350};
    if (index < 0 || index >= kSignalLabelCount)
        return kLefts[0];
    return kLefts[index];
}
