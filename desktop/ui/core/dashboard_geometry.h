// Where the dashboard puts its moving parts: gauge needles, sky-view markers and signal
// bars. Pure arithmetic on fixed pixel layouts, shared by the painting code and its tests.
#pragma once

#include <cstdint>

struct PixelPoint {
    int x;
    int y;
};

inline bool operator==(const PixelPoint& a, const PixelPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The skin's drawing keeps two single-precision constants widened to double: pi and the
// 0.2 squeeze of the sky's northern half. The fixed pixel positions of the needles and
// markers (for instance a needle at 90 degrees ending at x 435, not 436) depend on them.
constexpr double kSkinPi = static_cast<double>(3.14159265358979323846f);
constexpr double kSkyNorthSqueeze = static_cast<double>(0.2f);
constexpr double kSkySouthSqueeze = 0.5;

// Gauge centres and needle sizes (client pixels of the main window).
constexpr PixelPoint kSpeedGaugeCentre{140, 438};
constexpr PixelPoint kCourseGaugeCentre{368, 438};
constexpr double kNeedleLength = 68.0;
constexpr double kNeedleBaseRadius = 4.0;

// The sky view's zenith and horizon radius (client pixels of the tracking view).
constexpr PixelPoint kSkyZenith{203, 100};
constexpr int kSkyHorizonRadius = 155;

// Full signal bar: its bitmap height, and the SNR that fills it.
constexpr int kSignalBarHeight = 74;
constexpr int kSignalBarFullSnr = 50;

// A point at radius r from (cx, cy) in the direction of `degrees` (0 straight up,
// clockwise), truncated toward zero the way the skin was laid out.
PixelPoint pointOnDial(PixelPoint centre, double radius, double degrees);

struct NeedleTriangle {
    PixelPoint tip;
    PixelPoint baseRight;  // at degrees + 90
    PixelPoint baseLeft;   // at degrees - 90
};

NeedleTriangle needleTriangle(PixelPoint centre, double degrees);

// The speed dial runs from 105 degrees left of straight up (0 km/h) to 105 degrees right
// of it (210 km/h); the course dial is a compass.
double speedNeedleDegrees(uint32_t speedKmh);
double courseNeedleDegrees(uint32_t courseDeg);

// Centre of a satellite's marker in the tilted sky plan. Elevations outside 0..90 (a
// field such as "-5") are held to the horizon or zenith so markers stay on the disc.
PixelPoint skyPosition(int elevation, int azimuth);

// Height in pixels of a satellite's signal bar; negative SNRs draw no bar.
int signalBarHeight(int snr);

// Left edge of signal bar and label box i (0..11) in the signal view.
constexpr int kSignalLabelCount = 12;
constexpr int kSignalLabelTop = 233;
constexpr int kSignalLabelBottom = 250;
constexpr int kSignalLabelWidth = 24;
int signalLabelLeft(int index);
