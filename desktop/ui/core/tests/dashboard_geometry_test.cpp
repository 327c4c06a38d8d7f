#include "dashboard_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

static std::ostream& operator<<(std::ostream& os, const PixelPoint& p)
{
    return os << "(" << p.x << "," << p.y << ")";
}

// Needle tips land on the dial's printed marks: 0, 105 and 210 km/h, north and east.
TEST(GaugeNeedle, TipsLandOnTheDialMarks)
{
    struct Case {
        const char* name;
        PixelPoint centre;
        double degrees;
        PixelPoint tip;
    };
    const Case cases[] = {
        {"speed 0", kSpeedGaugeCentre, speedNeedleDegrees(0), {74, 455}},
        {"speed 105", kSpeedGaugeCentre, speedNeedleDegrees(105), {140, 370}},
        {"speed 210", kSpeedGaugeCentre, speedNeedleDegrees(210), {205, 455}},
        {"course 0", kCourseGaugeCentre, courseNeedleDegrees(0), {368, 370}},
        {"course 90", kCourseGaugeCentre, courseNeedleDegrees(90), {435, 438}},
        {"course 180", kCourseGaugeCentre, courseNeedleDegrees(180), {367, 505}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(needleTriangle(c.centre, c.degrees).tip, c.tip) << c.name;
}

// The base of the needle sits 4 pixels either side of the hub, across the needle.
TEST(GaugeNeedle, BaseStraddlesTheHub)
{
    const NeedleTriangle up = needleTriangle(kCourseGaugeCentre, 0);
    EXPECT_EQ(up.baseRight, (PixelPoint{372, 438}));
    EXPECT_EQ(up.baseLeft, (PixelPoint{364, 438}));
}

// Speed below 105 km/h turns the needle left of up instead of wrapping round the dial.
TEST(GaugeNeedle, SlowSpeedsPointLeftOfUp)
{
    EXPECT_DOUBLE_EQ(speedNeedleDegrees(0), -105.0);
    EXPECT_DOUBLE_EQ(speedNeedleDegrees(50), -55.0);
    EXPECT_LT(needleTriangle(kSpeedGaugeCentre, speedNeedleDegrees(50)).tip.x, kSpeedGaugeCentre.x);
}

// The sky plan: zenith in the middle, the north squeezed to a fifth and the south to a half.
TEST(SkyView, MarkerPositions)
{
    struct Case {
        int elevation;
        int azimuth;
        PixelPoint position;
    };
    const Case cases[] = {
        {90, 0, {203, 100}},
        {90, 123, {203, 100}},
        {90, 359, {203, 100}},
        {45, 0, {203, 84}},
        {45, 180, {202, 138}},
        {30, 45, {275, 85}},
        // Truncation of the single-precision angles pulls the horizon points a pixel inward.
        {0, 0, {203, 68}},
        {0, 90, {357, 100}},
        {0, 270, {48, 99}},
        {0, 180, {202, 177}},
        // Out-of-range fields are held on the disc.
        {-5, 0, {203, 68}},
        {120, 45, {203, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skyPosition(c.elevation, c.azimuth), c.position)
            << "elevation " << c.elevation << " azimuth " << c.azimuth;
}

TEST(SignalBars, HeightGrowsWithSnrUpToFiftyDb)
{
    const int table[][2] = {{0, 0},   {1, 1},   {25, 37}, {49, 72},
                            {50, 74}, {51, 74}, {99, 74}, {-5, 0}};
    for (const auto& row : table)
        EXPECT_EQ(signalBarHeight(row[0]), row[1]) << "snr " << row[0];
}

TEST(SignalBars, LabelColumns)
{
    EXPECT_EQ(signalLabelLeft(0), 23);
    EXPECT_EQ(signalLabelLeft(6), 201);
    EXPECT_EQ(signalLabelLeft(11), 350);
}
