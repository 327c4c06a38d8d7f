#include "satellite_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dashboard_readings.h"
#include "nmea_decoder.h"

namespace {

SkySatellite satellite(GnssSystem system, uint16_t number, int elevation, int azimuth, int snr,
                       SatelliteStatus status)
{
    SkySatellite s{};
    s.system = system;
    s.number = number;
    s.positionKnown = true;
    s.elevation = static_cast<int8_t>(elevation);
    s.azimuth = static_cast<uint16_t>(azimuth);
    s.snr = static_cast<uint8_t>(snr);
    s.signalCount = 1;
    s.signals[0] = SkySignal{0, static_cast<uint8_t>(snr)};
    s.status = status;
    return s;
}

std::string sentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

}  // namespace

// Only a table of at most twelve GPS satellites keeps the GPS-only display.
TEST(GnssDisplay, SwitchesForOtherConstellationsOrMoreThanTwelve)
{
    SkyView sky{};
    EXPECT_FALSE(needsGnssDisplay(sky));
    for (int i = 0; i < 12; ++i)
        sky.satellites[sky.satelliteCount++] = satellite(
            GnssSystem::Gps, static_cast<uint16_t>(i + 1), 10, 10, 30, SatelliteStatusTracked);
    EXPECT_FALSE(needsGnssDisplay(sky));
    sky.satellites[11] = satellite(GnssSystem::Sbas, 46, 10, 10, 30, SatelliteStatusTracked);
    EXPECT_FALSE(needsGnssDisplay(sky)) << "a GPS receiver's SBAS satellite";
    sky.satellites[sky.satelliteCount++] =
        satellite(GnssSystem::Gps, 13, 10, 10, 30, SatelliteStatusTracked);
    EXPECT_TRUE(needsGnssDisplay(sky));
    sky.satelliteCount = 2;
    sky.satellites[1] = satellite(GnssSystem::Glonass, 65, 10, 10, 30, SatelliteStatusTracked);
    EXPECT_TRUE(needsGnssDisplay(sky));
}

// Up to twelve bars keep today's places; more get narrower bars, then two rows, always
// inside the view, never overlapping, up to 48.
TEST(GnssDisplay, BarPlacesForAnyCountUpToFortyEight)
{
    BarPlace p{};
    ASSERT_TRUE(signalBarPlace(0, 12, p));
    EXPECT_EQ(p.left, 23);
    EXPECT_EQ(p.width, 24);
    ASSERT_TRUE(signalBarPlace(11, 12, p));
    EXPECT_EQ(p.left, 350);
    for (int count : {1, 5, 12, 13, 20, 24, 25, 36, 47, 48}) {
        int previousRight = -1, previousTop = -1;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(signalBarPlace(i, count, p)) << count << " " << i;
            EXPECT_GE(p.left, 20);
            EXPECT_LE(p.left + p.width, 378) << count << " " << i;
            EXPECT_GE(p.width, 12) << count;
            EXPECT_GE(p.labelTop - p.fullHeight, 150) << count;
            EXPECT_LE(p.labelBottom, 252) << count;
            if (p.labelTop == previousTop) {
                EXPECT_GE(p.left, previousRight) << count << " " << i;
            }
            previousRight = p.left + p.width;
            previousTop = p.labelTop;
        }
    }
    EXPECT_FALSE(signalBarPlace(0, 0, p));
    EXPECT_FALSE(signalBarPlace(12, 12, p));
    EXPECT_FALSE(signalBarPlace(0, 49, p));
    EXPECT_FALSE(signalBarPlace(-1, 5, p));
    EXPECT_EQ(scaledBarHeight(0, 74), 0);
    EXPECT_EQ(scaledBarHeight(25, 74), 37);
    EXPECT_EQ(scaledBarHeight(99, 26), 26);
}

// Labels never cover each other: crowded markers get the next free side or no label.
TEST(GnssDisplay, LabelsNeverOverlap)
{
    LabelPlacer placer;
    LabelBox boxes[8];
    int placed = 0;
    for (int i = 0; i < 8; ++i) {
        LabelBox b{};
        if (placer.place(100 + i, 100, 5, 5, 20, 10, b))
            boxes[placed++] = b;
    }
    EXPECT_EQ(placed, 4) << "four sides around one crowded spot";
    for (int a = 0; a < placed; ++a)
        for (int b = a + 1; b < placed; ++b)
            EXPECT_FALSE(boxes[a].left < boxes[b].right && boxes[b].left < boxes[a].right &&
                         boxes[a].top < boxes[b].bottom && boxes[b].top < boxes[a].bottom)
                << a << " " << b;
    LabelBox far{};
    EXPECT_TRUE(placer.place(300, 200, 5, 5, 20, 10, far));
    EXPECT_EQ(far.left, 306) << "a lone marker has its label on the right";
}

TEST(GnssDisplay, LabelsAndTipsNameConstellationNumberAndSignal)
{
    char text[160];
    struct Case {
        GnssSystem system;
        uint16_t number;
        const char* label;
    };
    for (const Case& c :
         {Case{GnssSystem::Gps, 5, "G5"}, Case{GnssSystem::Glonass, 65, "R65"},
          Case{GnssSystem::Galileo, 12, "E12"}, Case{GnssSystem::BeiDou, 201, "C201"},
          Case{GnssSystem::Qzss, 193, "J193"}}) {
        formatSatelliteLabel(satellite(c.system, c.number, 0, 0, 0, SatelliteStatusInView), text,
                             sizeof text);
        EXPECT_STREQ(text, c.label);
    }
    SkySatellite dual = satellite(GnssSystem::Gps, 7, 40, 120, 41, SatelliteStatusUsed);
    dual.signalCount = 2;
    dual.signals[0] = SkySignal{1, 41};
    dual.signals[1] = SkySignal{8, 33};
    formatSatelliteTip(dual, text, sizeof text);
    EXPECT_EQ(
        std::string(text).find("GPS 7: elevation 40\xC2\xB0, azimuth 120\xC2\xB0, SNR 41 dB ("), 0u)
        << text;
    EXPECT_NE(std::string(text).find(", used"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("41, "), std::string::npos) << "both signals: " << text;

    SkySatellite silent = satellite(GnssSystem::Glonass, 70, 0, 0, 0, SatelliteStatusInView);
    silent.positionKnown = false;
    formatSatelliteTip(silent, text, sizeof text);
    EXPECT_STREQ(text, "GLONASS 70: position unknown, no SNR, no signal");
    char small[10];
    formatSatelliteTip(dual, small, sizeof small);
    EXPECT_EQ(std::strlen(small), 9u);

    formatSlotTip(5, 40, 90, 30, SatelliteStatusUsed, text, sizeof text);
    EXPECT_STREQ(text, "SV 5: elevation 40\xC2\xB0, azimuth 90\xC2\xB0, SNR 30 dB, used");
    formatSlotTip(9, 10, 200, 0, SatelliteStatusInView, text, sizeof text);
    EXPECT_STREQ(text, "SV 9: elevation 10\xC2\xB0, azimuth 200\xC2\xB0, no SNR, no signal");
}

// A u-blox-style GPS + GLONASS epoch through the dashboard's hooks: the merged table with
// both constellations reaches the readings, and the counts come from it.
TEST(GnssDisplay, MultiGnssEpochReachesTheReadings)
{
    static DashboardReadings readings;
    std::memset(&readings, 0, sizeof readings);
    dashboardReadings = &readings;
    dashboardClock = [] {
        return 5000u;
    };
    dashboardChanged = nullptr;
    static NmeaDecoder decoder;
    installDashboardHooks(decoder, nullptr);
    noteConnection(readings, true, 0);
    const std::string epoch =
        sentence("GNRMC,083559.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A") +
        sentence("GNGGA,083559.00,4717.11437,N,00833.91522,E,1,14,0.8,499.6,M,48.0,M,,") +
        sentence("GNGSA,A,3,05,07,13,30,,,,,,,,,1.5,0.8,1.2") +
        sentence("GNGSA,A,3,65,66,81,,,,,,,,,,1.5,0.8,1.2") +
        sentence("GPGSV,2,1,05,05,40,090,41,07,20,120,35,13,60,300,38,30,10,010,30") +
        sentence("GPGSV,2,2,05,09,05,200,") +
        sentence("GLGSV,1,1,04,65,45,045,36,66,30,150,32,81,70,250,40,82,15,330,") +
        sentence("GNGGA,083600.00,4717.11437,N,00833.91522,E,1,14,0.8,499.6,M,48.0,M,,");
    decoder.feed(reinterpret_cast<const uint8_t*>(epoch.data()),
                 static_cast<uint32_t>(epoch.size()));
    decoder.poll();
    EXPECT_TRUE(readings.position.known);
    EXPECT_NEAR(readings.latitude, 47.285239, 1e-5);
    EXPECT_TRUE(readings.skyTable.known);
    EXPECT_EQ(readings.sky.satelliteCount, 9);
    EXPECT_TRUE(needsGnssDisplay(readings.sky));
    EXPECT_EQ(satellitesInView(readings), 9);
    EXPECT_EQ(satellitesUsed(readings), 7);
    EXPECT_EQ(satellitesTracked(readings), 7);
    EXPECT_NE(findSkySatellite(readings.sky, GnssSystem::Glonass, 1), nullptr) << "65: slot 1";
    EXPECT_NE(findSkySatellite(readings.sky, GnssSystem::Gps, 5), nullptr);
    dashboardReadings = nullptr;
}
