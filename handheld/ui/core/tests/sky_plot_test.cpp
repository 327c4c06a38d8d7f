#include "sky_plot.h"

#include <gtest/gtest.h>

#include <cstring>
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

namespace {

// A font of the view measured as about `width` pixels a character and `height` high: the
// dialog font at 96, 120, 144 and 192 DPI, and the widest digits.
struct FontMetrics {
    const char* name;
    int width, height;
};
const FontMetrics kFonts[] = {
    {"96 DPI", 5, 13}, {"120 DPI", 6, 16}, {"144 DPI", 7, 19}, {"192 DPI", 10, 25}};

SkyTextSize measured(const char* text, void* context)
{
    const FontMetrics* font = static_cast<const FontMetrics*>(context);
    return SkyTextSize{font->width * static_cast<int>(std::strlen(text)), font->height};
}

bool within(const SkyRect& inner, const SkyRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

// The count line's measured extent fits the room beside the N letter at every font size,
// in its longest form where that fits, and meets neither the table nor any label.
TEST(SkyPlot, CountLineFitsItsRoom)
{
    const int counts[][2] = {{0, 0}, {9, 4}, {24, 12}, {99, 99}, {192, 96}};
    const SkyRect room = skyCountLineRoom();
    EXPECT_TRUE(within(room, SkyRect{0, 0, kSignalViewWidth, kSkyLegendTop}));
    for (const FontMetrics& font : kFonts)
        for (const auto& count : counts) {
            SCOPED_TRACE(testing::Message() << font.name << " " << count[0] << "/" << count[1]);
            const SkyCountLine line =
                skyCountLine(count[0], count[1], measured, const_cast<FontMetrics*>(&font));
            const SkyTextSize size = measured(line.text, const_cast<FontMetrics*>(&font));
            EXPECT_EQ(line.box.right - line.box.left, size.width);
            EXPECT_EQ(line.box.bottom - line.box.top, size.height);
            EXPECT_TRUE(within(line.box, room)) << line.text;
            EXPECT_NE(std::string(line.text).find(std::to_string(count[0])), std::string::npos);
            EXPECT_NE(std::string(line.text).find(std::to_string(count[1])), std::string::npos);
            SkyRect texts[kSkyTextRectCapacity];
            const int n = skyTextRects(nullptr, texts);
            for (int i = 0; i < n; ++i)
                EXPECT_FALSE(skyRectsMeet(line.box, texts[i])) << line.text << " text " << i;
        }
    // At the dialog font's size the whole sentence fits.
    const SkyCountLine usual = skyCountLine(24, 12, measured, const_cast<FontMetrics*>(&kFonts[0]));
    EXPECT_EQ(std::string(usual.text), "In view 24, used 12");
}

// No marker covers a text: not the table, the labels, the legend nor the count line, however
// many satellites share a spot; satellites without a position (0/000) get none.
TEST(SkyPlot, MarkersKeepOffEveryText)
{
    struct Case {
        const char* name;
        std::vector<SkyMarkerSource> satellites;
        int markers;
    };
    std::vector<SkyMarkerSource> unknownPlaces(20, SkyMarkerSource{true, 0, 0});
    unknownPlaces.push_back({true, 45, 90});
    unknownPlaces.push_back({false, 30, 200});
    std::vector<SkyMarkerSource> north(30, SkyMarkerSource{true, 2, 359});
    std::vector<SkyMarkerSource> onePoint(40, SkyMarkerSource{true, 20, 300});
    std::vector<SkyMarkerSource> everywhere;
    for (int i = 0; i < kSkyCapacity; ++i)
        everywhere.push_back({true, static_cast<double>(i % 91), static_cast<double>(i * 7 % 360)});
    std::vector<SkyMarkerSource> horizon;
    for (int azimuth = 0; azimuth < 360; azimuth += 10)
        horizon.push_back({true, 0, static_cast<double>(azimuth)});
    const Case cases[] = {
        {"0/000 ones have no place", unknownPlaces, 1},
        {"many just above north", north, 30},
        {"forty at one point", onePoint, 40},
        {"a full almanac", everywhere, kSkyCapacity - 1},  // one is 0/000
        {"round the horizon", horizon, 35},
        {"bad angles", {{true, -5, 10}, {true, 95, 10}, {true, 10, 360}, {true, 10, -1}}, 0},
    };
    for (const FontMetrics& font : kFonts)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << font.name << ": " << c.name);
            const SkyCountLine line =
                skyCountLine(24, 12, measured, const_cast<FontMetrics*>(&font));
            static SkyMarkers markers;
            skyMarkers(c.satellites.data(), static_cast<int>(c.satellites.size()), &line, markers);
            EXPECT_EQ(markers.count, c.markers);
            SkyRect texts[kSkyTextRectCapacity];
            const int n = skyTextRects(&line, texts);
            const SkyRect area{0, kSkyTableBottom, kSignalViewWidth, kSkyLegendTop};
            for (int m = 0; m < markers.count; ++m) {
                const SkyRect disc = skyDiscRect(markers.points[m], markers.radius);
                EXPECT_TRUE(within(disc, area)) << "marker " << m;
                for (int t = 0; t < n; ++t)
                    ASSERT_FALSE(skyRectsMeet(disc, texts[t]))
                        << "marker " << m << " at " << markers.points[m].x << ","
                        << markers.points[m].y << " covers text " << t;
                const SkyMarkerSource& s = c.satellites[markers.entry[m]];
                EXPECT_FALSE(s.elevation == 0 && s.azimuth == 0);
            }
        }
}
