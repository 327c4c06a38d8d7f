#include "sky_plot.h"

#include <gtest/gtest.h>

#include <string>

// North up, east right, horizon 60 pixels out, zenith at the centre.
TEST(SkyPlot, PositionsByElevationAndAzimuth)
{
    struct Case {
        double elevation, azimuth;
        int x, y;
    };
    const Case cases[] = {
        {0, 90, 180, 178}, {90, 0, 120, 178},  {0, 0, 120, 118},   {0, 180, 120, 238},
        {0, 270, 60, 178}, {45, 45, 141, 156}, {-10, 0, 120, 112},
    };
    for (const Case& c : cases) {
        SkyPoint p = skyPosition(c.elevation, c.azimuth);
        EXPECT_EQ(p.x, c.x) << c.elevation << "/" << c.azimuth;
        EXPECT_EQ(p.y, c.y) << c.elevation << "/" << c.azimuth;
    }
}

TEST(SkyPlot, TableRowsByColumn)
{
    GsvSatellite satellite;
    satellite.prn = 5;
    satellite.azimuth = 45;
    satellite.elevation = 7;
    satellite.snr = 38;
    SatelliteRowTexts left = nmeaSatelliteRow(satellite, 2);
    ASSERT_EQ(left.cellCount, 4);
    EXPECT_EQ(std::string(left.cell[0]), "05");
    EXPECT_EQ(std::string(left.cell[1]), "045");
    EXPECT_EQ(std::string(left.cell[2]), "07");
    EXPECT_EQ(std::string(left.cell[3]), "38");
    EXPECT_EQ(left.x[0], 5);
    EXPECT_EQ(left.x[3], 97);
    EXPECT_EQ(satelliteRowY(2), 44);
    SatelliteRowTexts right = nmeaSatelliteRow(satellite, 8);
    EXPECT_EQ(right.x[0], 125);
    EXPECT_EQ(right.x[3], 217);
    EXPECT_EQ(satelliteRowY(8), 44);

    TrackerChannel channel;
    channel.prn = 17;
    channel.state = 0xBF;
    channel.azimuth = 271.5f;
    channel.elevation = 33.5f;
    channel.averageCn0 = 41;
    SatelliteRowTexts sirf = sirfSatelliteRow(channel, 6);
    ASSERT_EQ(sirf.cellCount, 5);
    EXPECT_EQ(std::string(sirf.cell[0]), "17");
    EXPECT_EQ(std::string(sirf.cell[1]), "BF");
    EXPECT_EQ(std::string(sirf.cell[2]), "272");
    EXPECT_EQ(std::string(sirf.cell[3]), "34");
    EXPECT_EQ(std::string(sirf.cell[4]), "41");
    EXPECT_EQ(sirf.x[1], 145);
}
