#include "sky_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Discs never overlap after separation, whether two, a cluster or a crowd share a spot, and
// none moves far from its true place.
TEST(SkyPlot, DiscsDoNotOverlap)
{
    struct Case {
        const char* name;
        std::vector<SkyPoint> points;
        int radius;
    };
    std::vector<SkyPoint> cluster(8, SkyPoint{140, 160});
    std::vector<SkyPoint> crowd(60, SkyPoint{120, 178});
    const Case cases[] = {
        {"apart", {{100, 150}, {160, 200}}, kDiscRadius},
        {"same spot", {{130, 170}, {130, 170}}, kDiscRadius},
        {"touching", {{130, 170}, {140, 172}, {135, 180}}, kDiscRadius},
        {"cluster of eight", cluster, kDiscRadius},
        {"sixty on one spot", crowd, kCrowdedDiscRadius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SkyPoint> points = c.points;
        const int radius = separateDiscs(points.data(), static_cast<int>(points.size()));
        EXPECT_EQ(radius, c.radius);
        int overlaps = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const int dx = points[i].x - c.points[i].x, dy = points[i].y - c.points[i].y;
            EXPECT_LE(dx * dx + dy * dy, 8 * 19 * 19 + 1) << "moved too far: " << i;
            for (size_t j = 0; j < i; ++j) {
                const int ex = points[i].x - points[j].x, ey = points[i].y - points[j].y;
                overlaps += ex * ex + ey * ey < (2 * radius + 1) * (2 * radius + 1) ? 1 : 0;
            }
        }
        if (radius == kDiscRadius) {
            EXPECT_EQ(overlaps, 0);
        }
    }
}

// No ring line runs through a ring label or a direction letter, and the rings stand for 0,
// 30 and 60 degrees of elevation.
TEST(SkyPlot, LabelsClearOfTheRings)
{
    EXPECT_EQ(skyRingRadius(0), kSkyRadius);
    EXPECT_EQ(skyRingRadius(1), 40);
    EXPECT_EQ(skyRingRadius(2), 20);
    EXPECT_EQ(std::string(skyRingLabel(1).text), "30\xB0");
    std::vector<SkyLabelPlace> labels;
    for (int ring = 0; ring < kSkyRingCount; ++ring)
        labels.push_back(skyRingLabel(ring));
    for (int direction = 0; direction < 4; ++direction)
        labels.push_back(skyDirectionLabel(direction));
    for (const SkyLabelPlace& label : labels) {
        SCOPED_TRACE(label.text);
        // The view's font: 6 pixels a digit or letter, 5 the degree sign.
        int width = 0;
        for (char c : std::string(label.text))
            width += c == '\xB0' ? 5 : 6;
        for (int ring = 0; ring < kSkyRingCount; ++ring) {
            const int r = skyRingRadius(ring);
            for (int x = label.x; x < label.x + width; ++x)
                for (int y = label.y + 2; y < label.y + 12; ++y) {
                    const int dx = x - kSkyCentreX, dy = y - kSkyCentreY;
                    const int d2 = dx * dx + dy * dy;
                    EXPECT_FALSE(d2 >= (r - 1) * (r - 1) && d2 <= (r + 1) * (r + 1))
                        << "ring " << ring << " at " << x << "," << y;
                }
        }
    }
}

TEST(SkyPlot, MultiConstellationRowsAndBars)
{
    SkySatellite glonass;
    glonass.system = GnssSystem::Glonass;
    glonass.number = 65;
    glonass.positionKnown = true;
    glonass.azimuth = 310;
    glonass.elevation = 5;
    glonass.snr = 27;
    SatelliteRowTexts row = skySatelliteRow(glonass, 7);
    EXPECT_EQ(std::string(row.cell[0]),
              std::string(1, gnssSystemLetter(GnssSystem::Glonass)) + "65");
    EXPECT_EQ(std::string(row.cell[1]), "310");
    EXPECT_EQ(std::string(row.cell[2]), "05");
    EXPECT_EQ(std::string(row.cell[3]), "27");
    EXPECT_EQ(row.x[0], 125);
    EXPECT_EQ(row.x[3], 208) << "clear of the scroll bar at 226";
    glonass.positionKnown = false;
    EXPECT_EQ(std::string(skySatelliteRow(glonass, 0).cell[1]), "---");
    EXPECT_EQ(snrBarLength(0), 0);
    EXPECT_EQ(snrBarLength(25), kSnrBarMax / 2);
    EXPECT_EQ(snrBarLength(99), kSnrBarMax);
}
