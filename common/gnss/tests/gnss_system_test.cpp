#include "gnss_system.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Talker ids as receivers of every family send them, and what they mean.
TEST(GnssSystem, TalkerIdsNameTheirSystem)
{
    struct Case {
        const char* talker;
        GnssSystem system;
    } const cases[] = {
        {"GP", GnssSystem::Gps},     {"GL", GnssSystem::Glonass},  {"GA", GnssSystem::Galileo},
        {"GB", GnssSystem::BeiDou},  {"BD", GnssSystem::BeiDou},   {"GQ", GnssSystem::Qzss},
        {"QZ", GnssSystem::Qzss},    {"GI", GnssSystem::NavIc},    {"GN", GnssSystem::Unknown},
        {"II", GnssSystem::Other},   {"ZZ", GnssSystem::Other},    {"gp", GnssSystem::Unknown},
        {"G1", GnssSystem::Unknown}, {"P\0", GnssSystem::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(talkerSystem(c.talker[0], c.talker[1]), c.system) << c.talker;
}

// GP and GN talkers share one number space; own-system talkers keep theirs, so the same
// number means different satellites.
TEST(GnssSystem, SatelliteNumbersByTalker)
{
    struct Case {
        GnssSystem talker;
        int number;
        GnssSystem system;
    } const cases[] = {
        {GnssSystem::Gps, 1, GnssSystem::Gps},
        {GnssSystem::Gps, 32, GnssSystem::Gps},
        {GnssSystem::Gps, 33, GnssSystem::Sbas},
        {GnssSystem::Gps, 64, GnssSystem::Sbas},
        {GnssSystem::Unknown, 65, GnssSystem::Glonass},
        {GnssSystem::Gps, 96, GnssSystem::Glonass},
        {GnssSystem::Unknown, 120, GnssSystem::Sbas},
        {GnssSystem::Gps, 158, GnssSystem::Sbas},
        {GnssSystem::Unknown, 193, GnssSystem::Qzss},
        {GnssSystem::Unknown, 200, GnssSystem::Qzss},
        {GnssSystem::Unknown, 201, GnssSystem::BeiDou},
        {GnssSystem::Unknown, 202, GnssSystem::BeiDou},
        {GnssSystem::Unknown, 203, GnssSystem::BeiDou},
        {GnssSystem::Unknown, 263, GnssSystem::BeiDou},
        {GnssSystem::Unknown, 100, GnssSystem::Unknown},
        {GnssSystem::Gps, 0, GnssSystem::Gps},
        {GnssSystem::Glonass, 5, GnssSystem::Glonass},
        {GnssSystem::Galileo, 5, GnssSystem::Galileo},
        {GnssSystem::BeiDou, 201, GnssSystem::BeiDou},
        {GnssSystem::Qzss, 1, GnssSystem::Qzss},
        {GnssSystem::Other, 7, GnssSystem::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(satelliteSystem(c.talker, c.number), c.system)
            << gnssSystemName(c.talker) << " " << c.number;
}

TEST(GnssSystem, NamesLettersAndSignals)
{
    EXPECT_EQ(systemOfNmeaSystemId(1), GnssSystem::Gps);
    EXPECT_EQ(systemOfNmeaSystemId(4), GnssSystem::BeiDou);
    EXPECT_EQ(systemOfNmeaSystemId(6), GnssSystem::NavIc);
    EXPECT_EQ(systemOfNmeaSystemId(0), GnssSystem::Unknown);
    EXPECT_EQ(systemOfNmeaSystemId(16), GnssSystem::Unknown);
    EXPECT_STREQ(gnssSystemName(GnssSystem::Glonass), "GLONASS");
    EXPECT_EQ(gnssSystemLetter(GnssSystem::BeiDou), 'C');
    EXPECT_EQ(gnssSystemLetter(GnssSystem::Unknown), '?');
    EXPECT_STREQ(gnssSignalName(GnssSystem::Gps, 1), "L1 C/A");
    EXPECT_STREQ(gnssSignalName(GnssSystem::Gps, 8), "L5-Q");
    EXPECT_STREQ(gnssSignalName(GnssSystem::Galileo, 7), "E1-BC");
    EXPECT_EQ(gnssSignalName(GnssSystem::Gps, 0), nullptr);
    EXPECT_EQ(gnssSignalName(GnssSystem::Gps, 15), nullptr);
    EXPECT_EQ(gnssSignalName(GnssSystem::Sbas, 1), nullptr);
    EXPECT_EQ(gnssSignalName(GnssSystem::Gps, -3), nullptr);
    EXPECT_EQ(gnssSignalName(GnssSystem::Gps, 99), nullptr);
}

}  // namespace
