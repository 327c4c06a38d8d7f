#include "navigation_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The clock shows whole seconds and never a 60th one.
TEST(NavigationTexts, TimeTruncatesSeconds)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "12:34:00"},    {19.0, "12:34:19"}, {59.4, "12:34:59"}, {59.5, "12:34:59"},
        {59.999, "12:34:59"}, {60.2, "12:34:59"}, {-1.0, "12:34:00"},
    };
    for (const Case& c : cases) {
        char text[kNavigationTextSize];
        formatTimeOfDay(12, 34, c.seconds, text);
        EXPECT_EQ(std::string(text), c.text) << c.seconds;
    }
}

TEST(NavigationTexts, CoordinateConversion)
{
    EXPECT_NEAR(nmeaCoordinateToDegrees(2530.6), 25.51, 1e-12);
    EXPECT_NEAR(nmeaCoordinateToDegrees(4807.038), 48.1173, 1e-12);
    EXPECT_NEAR(nmeaCoordinateToDegrees(-4807.038), -48.1173, 1e-12);
}

TEST(NavigationTexts, FromGga)
{
    GgaRecord gga;
    gga.time = {12, 35, 19.0};
    gga.latitude = 4807.038;
    gga.latitudeHemisphere = 'N';
    gga.longitude = 1131.0;
    gga.longitudeHemisphere = 'E';
    gga.quality = 1;
    gga.satellitesUsed = 8;
    gga.hdop = 0.9;
    gga.altitude = 545.4;
    NavigationTexts texts = navigationTextsFromGga(gga);
    EXPECT_EQ(std::string(texts.latitude), "48.11730 N");
    EXPECT_EQ(std::string(texts.longitude), "11.51667 E");
    EXPECT_EQ(std::string(texts.altitude), "545.4 m MSL");
    EXPECT_EQ(std::string(texts.time), "12:35:19");
    EXPECT_EQ(std::string(texts.satsUsed), "08");
    EXPECT_EQ(std::string(texts.hdop), "0.9");
    EXPECT_EQ(std::string(texts.position), "4180484 851796 4726000");
    EXPECT_FALSE(texts.rows & RowVelocity) << "NMEA leaves the velocity alone";
    EXPECT_FALSE(texts.rows & RowUsedList);

    // South shows the unsigned value and its letter; the position uses the signed one.
    gga.latitudeHemisphere = 'S';
    gga.satellitesUsed = 0;
    NavigationTexts south = navigationTextsFromGga(gga);
    EXPECT_EQ(std::string(south.latitude), "48.11730 S");
    EXPECT_EQ(std::string(south.position), "4180484 851796 -4726000");
    EXPECT_TRUE(south.rows & RowUsedList);
    EXPECT_EQ(std::string(south.usedSatellites), "");

    // Without a fix the position rows say so instead of showing zeros; no HDOP is "none".
    GgaRecord none;
    none.time = {10, 0, 0.0};
    NavigationTexts noFix = navigationTextsFromGga(none);
    for (const char* text : {noFix.position, noFix.latitude, noFix.longitude, noFix.altitude})
        EXPECT_EQ(std::string(text), "no fix");
    EXPECT_EQ(std::string(noFix.hdop), "none");
    EXPECT_EQ(std::string(noFix.time), "10:00:00");
}

TEST(NavigationTexts, UsedSatelliteLine)
{
    GsaRecord gsa;
    const uint8_t prns[12] = {5, 14, 22, 30, 1, 2, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 12; ++i)
        gsa.usedPrn[i] = prns[i];
    char text[kUsedListTextSize];
    ASSERT_TRUE(usedSatellitesFromGsa(gsa, 4, text));
    EXPECT_EQ(std::string(text), "5, 14, 22, 30");
    ASSERT_TRUE(usedSatellitesFromGsa(gsa, 13, text));
    EXPECT_EQ(std::string(text), "5, 14, 22, 30, 1, 2, 3, 4, 6, 7, 8, 9");
    EXPECT_FALSE(usedSatellitesFromGsa(gsa, 0, text));
    gsa.usedPrn[1] = 0;
    gsa.usedPrn[2] = 200;  // taken as signed
    ASSERT_TRUE(usedSatellitesFromGsa(gsa, 3, text));
    EXPECT_EQ(std::string(text), "5, 0, -56");
}

TEST(NavigationTexts, FromNavData)
{
    NavDataRecord nav;
    nav.mode1 = 6;  // a three-dimensional fix
    nav.x = 6378137;
    nav.vx = 1.5f;
    nav.vy = -1.25f;
    nav.hdop = 1.2f;
    nav.hours = 23;
    nav.minutes = 59;
    nav.seconds = 59.99f;
    nav.satellitesInFix = 3;
    nav.channelPrn[0] = 4;
    nav.channelPrn[1] = 17;
    nav.channelPrn[2] = 31;
    ReceiverUtc utc;
    utc.valid = true;
    utc.time = CivilDateTime{CivilDate{2026, 12, 24}, 23, 59, 41.99};
    NavigationTexts texts = navigationTextsFromNavData(nav, utc);
    EXPECT_EQ(std::string(texts.position), "6378137 0 0");
    EXPECT_EQ(std::string(texts.velocity), "1.500 -1.250 0.000");
    EXPECT_EQ(std::string(texts.latitude), "0.00000 N");
    EXPECT_EQ(std::string(texts.longitude), "0.00000 E");
    EXPECT_EQ(std::string(texts.altitude), "0.0 m ellipsoid");
    EXPECT_EQ(std::string(texts.time), "23:59:41") << "UTC, not GPS time";
    EXPECT_EQ(std::string(texts.date), "2026-12-24");
    EXPECT_EQ(std::string(texts.satsUsed), "03");
    EXPECT_EQ(std::string(texts.hdop), "1.2");
    EXPECT_EQ(std::string(texts.usedSatellites), "4, 17, 31");
    // At (0 N, 0 E) east is +y and north is +z: 1.25 m/s west (the 1.5 m/s up is no speed).
    EXPECT_EQ(std::string(texts.speed), "4.5 km/h");
    EXPECT_EQ(std::string(texts.heading), "270\xB0");
    EXPECT_TRUE(texts.rows & RowUsedList);

    nav.satellitesInFix = 0;
    nav.x = 0;
    nav.hdop = 0.0f;
    NavigationTexts none = navigationTextsFromNavData(nav, utc);
    EXPECT_EQ(std::string(none.satsUsed), "00");
    EXPECT_EQ(std::string(none.usedSatellites), "");
    EXPECT_EQ(std::string(none.position), "no fix");
    EXPECT_EQ(std::string(none.latitude), "no fix");
    EXPECT_EQ(std::string(none.hdop), "none");
    EXPECT_TRUE(none.rows & RowUsedList);
}

// Only what the mode bits call a fix is shown as the position: receivers without one send
// their last or a dead-reckoned position, never the earth's centre alone.
TEST(NavigationTexts, NavDataPositionOnlyWithAFix)
{
    struct Case {
        uint8_t mode1, mode2;
        bool fix;
    };
    const Case cases[] = {
        {0x00, 0x00, false},  // no solution
        {0x07, 0x00, false},  // dead reckoning
        {0x10, 0x00, false},  // other mode 1 bits without a solution
        {0x07, 0x04, false},  // mode 2 bits other than "valid"
        {0x01, 0x00, true},   // one satellite, filtered
        {0x04, 0x00, true},   // four or more, filtered
        {0x05, 0x00, true},   // two-dimensional least squares
        {0x06, 0x00, true},   // three-dimensional least squares
        {0x00, 0x02, true},   // mode 2 says the solution is valid
    };
    ReceiverUtc utc;
    for (const Case& c : cases) {
        NavDataRecord nav;
        nav.x = 4180484;
        nav.y = 851796;
        nav.z = 4726000;
        nav.vy = 10.0f;
        nav.mode1 = c.mode1;
        nav.mode2 = c.mode2;
        const NavigationTexts texts = navigationTextsFromNavData(nav, utc);
        const std::string expected = c.fix ? "4180484 851796 4726000" : "no fix";
        SCOPED_TRACE(testing::Message() << "mode1 " << int(c.mode1) << " mode2 " << int(c.mode2));
        EXPECT_EQ(navDataHasFix(nav), c.fix);
        EXPECT_EQ(std::string(texts.position), expected);
        EXPECT_EQ(std::string(texts.latitude) == "no fix", !c.fix);
        EXPECT_EQ(std::string(texts.altitude) == "no fix", !c.fix);
        EXPECT_EQ(std::string(texts.speed) == "no fix", !c.fix);
        EXPECT_TRUE(texts.rows & RowPosition);
    }
}

// Speed and heading from an ECEF velocity at the position, in each direction and at a
// position away from the axes.
TEST(NavigationTexts, MotionFromEcefVelocity)
{
    struct Case {
        double x, y, z, vx, vy, vz;
        double kmh, heading;
    };
    const double r = 6378137.0;
    const double h = r / std::sqrt(2.0);
    const Case cases[] = {
        {r, 0, 0, 0, 0, 10, 36.0, 0.0},                    // north at 0 N 0 E
        {r, 0, 0, 0, 10, 0, 36.0, 90.0},                   // east
        {r, 0, 0, 0, 0, -10, 36.0, 180.0},                 // south
        {r, 0, 0, 0, -10, 0, 36.0, 270.0},                 // west
        {r, 0, 0, 50, 0, 0, 0.0, -1.0},                    // straight up: no horizontal speed
        {0, r, 0, -10, 0, 0, 36.0, 90.0},                  // east at 0 N 90 E is -x
        {h, 0, h, -h / r * 10, 0, h / r * 10, 36.0, 0.0},  // north at 45 N
    };
    for (const Case& c : cases) {
        double kmh = 0, heading = 0;
        motionFromEcef(c.x, c.y, c.z, c.vx, c.vy, c.vz, kmh, heading);
        EXPECT_NEAR(kmh, c.kmh, 0.5) << c.x << " " << c.vx << " " << c.vy << " " << c.vz;
        if (c.heading >= 0.0) {
            double diff = std::fabs(heading - c.heading);
            EXPECT_LT(diff > 180.0 ? 360.0 - diff : diff, 0.5) << heading;
        }
    }
}

TEST(NavigationTexts, FromRmcAndVtg)
{
    RmcRecord rmc;
    rmc.status = 'A';
    rmc.speedKnots = 10.0;
    rmc.courseDegrees = 84.4;
    rmc.year = 26;
    rmc.month = 12;
    rmc.day = 24;
    NavigationTexts texts = navigationTextsFromRmc(rmc);
    EXPECT_EQ(std::string(texts.speed), "18.5 km/h");
    EXPECT_EQ(std::string(texts.heading), "84\xB0");
    EXPECT_EQ(std::string(texts.date), "2026-12-24");
    rmc.status = 'V';
    EXPECT_EQ(navigationTextsFromRmc(rmc).rows, 0u) << "a warning RMC writes nothing";

    VtgRecord vtg;
    vtg.courseTrue = 359.6;
    vtg.speedKmh = 12.25;
    vtg.speedKmhTag = 'K';
    NavigationTexts motion = navigationTextsFromVtg(vtg);
    EXPECT_EQ(std::string(motion.speed), "12.2 km/h");
    EXPECT_EQ(std::string(motion.heading), "360\xB0");
    vtg.speedKmh = 0.2;
    EXPECT_EQ(std::string(navigationTextsFromVtg(vtg).heading), "-") << "standing still";
}
