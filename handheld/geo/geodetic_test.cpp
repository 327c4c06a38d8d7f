// WGS-84 conversions: known points, round trips, poles and the origin.
#include <gtest/gtest.h>

#include <cmath>

#include "geodetic.h"

namespace {

constexpr double kSemiMinorAxis = 6356752.314245179;

struct RoundTripCase {
    double latitude;
    double longitude;
    double height;
    int xSign;
    int ySign;
    int zSign;
};

int signOf(double value, double scale)
{
    if (std::fabs(value) < 1e-6 * scale)
        return 0;
    return value > 0 ? 1 : -1;
}

// Points all over the earth and a little above it: the ECEF quadrant is right and the way
// back gives the input to seven decimals (heights to the millimetre).
TEST(GeodeticTest, RoundTripsToSevenDecimals)
{
    const RoundTripCase cases[] = {
        {0, 0, 0, 1, 0, 0},
        {25, 121.5, 100, -1, 1, 1},
        {-33.9, 18.4, 50, 1, 1, -1},
        {48.1173, 11.5167, 545.4, 1, 1, 1},
        {-77.85, 166.67, 20, -1, 1, -1},
        {64.1, -21.9, 30, 1, -1, 1},
        {-0.0001, -179.9999, 8848, -1, -1, -1},
        {89.9, 45, 2000, 1, 1, 1},
        {10, 200, 0, -1, -1, 1},  // longitudes past 180 come back wrapped
    };
    for (const RoundTripCase& c : cases) {
        EcefPosition ecef;
        geodeticToEcef({c.latitude, c.longitude, c.height}, ecef);
        EXPECT_EQ(signOf(ecef.x, 6.4e6), c.xSign) << c.latitude << " " << c.longitude;
        EXPECT_EQ(signOf(ecef.y, 6.4e6), c.ySign) << c.latitude << " " << c.longitude;
        EXPECT_EQ(signOf(ecef.z, 6.4e6), c.zSign) << c.latitude << " " << c.longitude;
        GeodeticPosition back;
        ecefToGeodetic(ecef, back);
        const double longitude = c.longitude > 180 ? c.longitude - 360 : c.longitude;
        EXPECT_NEAR(back.latitude, c.latitude, 1e-7) << c.latitude << " " << c.longitude;
        EXPECT_NEAR(back.longitude, longitude, 1e-7) << c.latitude << " " << c.longitude;
        EXPECT_NEAR(back.height, c.height, 1e-3) << c.latitude << " " << c.longitude;
    }
}

TEST(GeodeticTest, EquatorAtPrimeMeridian)
{
    EcefPosition ecef;
    geodeticToEcef({0, 0, 0}, ecef);
    EXPECT_DOUBLE_EQ(ecef.x, 6378137.0);
    EXPECT_DOUBLE_EQ(ecef.y, 0.0);
    EXPECT_DOUBLE_EQ(ecef.z, 0.0);
    GeodeticPosition back;
    ecefToGeodetic(ecef, back);
    EXPECT_NEAR(back.latitude, 0.0, 1e-12);
    EXPECT_NEAR(back.longitude, 0.0, 1e-12);
    EXPECT_NEAR(back.height, 0.0, 1e-6);
}

// On the polar axis the latitude is exactly ±90 and the longitude 0.
TEST(GeodeticTest, Poles)
{
    struct PoleCase {
        double z;
        double latitude;
        double height;
    };
    const PoleCase cases[] = {
        {kSemiMinorAxis, 90.0, 0.0},
        {-kSemiMinorAxis, -90.0, 0.0},
        {kSemiMinorAxis + 1000.0, 90.0, 1000.0},
    };
    for (const PoleCase& c : cases) {
        GeodeticPosition g;
        ecefToGeodetic({0.0, 0.0, c.z}, g);
        EXPECT_EQ(g.latitude, c.latitude) << c.z;
        EXPECT_EQ(g.longitude, 0.0) << c.z;
        EXPECT_NEAR(g.height, c.height, 1e-3) << c.z;
    }
    EcefPosition north;
    geodeticToEcef({90, 0, 0}, north);
    EXPECT_NEAR(north.z, kSemiMinorAxis, 1e-6);
    EXPECT_NEAR(north.x, 0.0, 1e-6);
}

// The earth's centre (what a receiver without a position reports) gives all zeros, never NaN.
TEST(GeodeticTest, OriginIsDefined)
{
    GeodeticPosition g{1, 2, 3};
    ecefToGeodetic({0, 0, 0}, g);
    EXPECT_EQ(g.latitude, 0.0);
    EXPECT_EQ(g.longitude, 0.0);
    EXPECT_EQ(g.height, 0.0);
}

}  // namespace
