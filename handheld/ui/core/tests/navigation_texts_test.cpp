#include "navigation_texts.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(std::string(texts.altitude), "545.40000");
    EXPECT_EQ(std::string(texts.time), "12:35:19");
    EXPECT_EQ(std::string(texts.satsUsed), "08");
    EXPECT_EQ(std::string(texts.hdop), "0.9");
    EXPECT_EQ(std::string(texts.position), "4180484 851796 4726000");
    EXPECT_FALSE(texts.hasVelocity);
    EXPECT_FALSE(texts.hasUsedSatellites);

    // South shows the unsigned value and its letter; the position uses the signed one.
    gga.latitudeHemisphere = 'S';
    gga.satellitesUsed = 0;
    NavigationTexts south = navigationTextsFromGga(gga);
    EXPECT_EQ(std::string(south.latitude), "48.11730 S");
    EXPECT_EQ(std::string(south.position), "4180484 851796 -4726000");
    EXPECT_TRUE(south.hasUsedSatellites);
    EXPECT_EQ(std::string(south.usedSatellites), "");
}

TEST(NavigationTexts, UsedSatelliteLine)
{
    GsaRecord gsa;
    const uint8_t prns[12] = {5, 14, 22, 30, 1, 2, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 12; ++i)
        gsa.usedPrn[i] = prns[i];
    char text[kNavigationTextSize];
    ASSERT_TRUE(usedSatellitesFromGsa(gsa, 4, text));
    EXPECT_EQ(std::string(text), "[ 5,14,22,30]");
    ASSERT_TRUE(usedSatellitesFromGsa(gsa, 13, text));
    EXPECT_EQ(std::string(text), "[ 5,14,22,30, 1, 2, 3, 4, 6, 7, 8, 9]");
    EXPECT_FALSE(usedSatellitesFromGsa(gsa, 0, text));
    gsa.usedPrn[1] = 0;
    gsa.usedPrn[2] = 200;  // taken as signed
    ASSERT_TRUE(usedSatellitesFromGsa(gsa, 3, text));
    EXPECT_EQ(std::string(text), "[ 5, 0,-56]");
}

TEST(NavigationTexts, FromNavData)
{
    NavDataRecord nav;
    nav.x = 6378137;
    nav.vx = 1.5f;
    nav.vy = -0.125f;
    nav.hdop = 1.2f;
    nav.hours = 23;
    nav.minutes = 59;
    nav.seconds = 59.99f;
    nav.satellitesInFix = 3;
    nav.channelPrn[0] = 4;
    nav.channelPrn[1] = 17;
    nav.channelPrn[2] = 31;
    NavigationTexts texts = navigationTextsFromNavData(nav);
    EXPECT_EQ(std::string(texts.position), "6378137 0 0");
    EXPECT_EQ(std::string(texts.velocity), "1.500 -0.125 0.000");
    EXPECT_EQ(std::string(texts.latitude), "0.00000");
    EXPECT_EQ(std::string(texts.longitude), "0.00000");
    EXPECT_EQ(std::string(texts.altitude), "0.00000");
    EXPECT_EQ(std::string(texts.time), "23:59:59");
    EXPECT_EQ(std::string(texts.satsUsed), "03");
    EXPECT_EQ(std::string(texts.hdop), "1.2");
    EXPECT_EQ(std::string(texts.usedSatellites), "[ 4,17,31]");
    EXPECT_TRUE(texts.hasUsedSatellites);

    nav.satellitesInFix = 0;
    NavigationTexts none = navigationTextsFromNavData(nav);
    EXPECT_EQ(std::string(none.satsUsed), "00");
    EXPECT_EQ(std::string(none.usedSatellites), "");
    EXPECT_TRUE(none.hasUsedSatellites);
}
