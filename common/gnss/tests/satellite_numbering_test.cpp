#include "satellite_numbering.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every vendor scheme folds to one (system, PRN): the numbers in one row are one satellite.
TEST(SatelliteNumbering, EverySchemeFoldsToTheSystemsOwnPrn)
{
    struct Case {
        GnssSystem declared;
        int number;
        GnssSystem system;
        int prn;
    } const cases[] = {
        // Mixed ranges (GP, GN).
        {GnssSystem::Gps, 7, GnssSystem::Gps, 7},
        {GnssSystem::Unknown, 32, GnssSystem::Gps, 32},
        {GnssSystem::Gps, 33, GnssSystem::Sbas, 120},
        {GnssSystem::Gps, 46, GnssSystem::Sbas, 133},
        {GnssSystem::Unknown, 64, GnssSystem::Sbas, 151},
        {GnssSystem::Unknown, 65, GnssSystem::Glonass, 1},
        {GnssSystem::Gps, 96, GnssSystem::Glonass, 32},
        {GnssSystem::Unknown, 133, GnssSystem::Sbas, 133},
        {GnssSystem::Unknown, 152, GnssSystem::Sbas, 152},
        {GnssSystem::Unknown, 158, GnssSystem::Sbas, 158},
        {GnssSystem::Unknown, 193, GnssSystem::Qzss, 1},
        {GnssSystem::Gps, 199, GnssSystem::Qzss, 7},
        {GnssSystem::Unknown, 201, GnssSystem::BeiDou, 1},
        {GnssSystem::Gps, 208, GnssSystem::BeiDou, 8},
        {GnssSystem::Unknown, 263, GnssSystem::BeiDou, 63},
        {GnssSystem::Unknown, 311, GnssSystem::Galileo, 11},
        {GnssSystem::Unknown, 408, GnssSystem::BeiDou, 8},
        {GnssSystem::Unknown, 100, GnssSystem::Unknown, 100},
        {GnssSystem::Gps, 500, GnssSystem::Gps, 500},
        // A talker or system id of its own system.
        {GnssSystem::Glonass, 67, GnssSystem::Glonass, 3},
        {GnssSystem::Glonass, 3, GnssSystem::Glonass, 3},
        {GnssSystem::Galileo, 11, GnssSystem::Galileo, 11},
        {GnssSystem::Galileo, 311, GnssSystem::Galileo, 11},
        {GnssSystem::BeiDou, 8, GnssSystem::BeiDou, 8},
        {GnssSystem::BeiDou, 208, GnssSystem::BeiDou, 8},
        {GnssSystem::BeiDou, 408, GnssSystem::BeiDou, 8},
        {GnssSystem::Qzss, 1, GnssSystem::Qzss, 1},
        {GnssSystem::Qzss, 193, GnssSystem::Qzss, 1},
        {GnssSystem::Qzss, 202, GnssSystem::Qzss, 10},
        {GnssSystem::Sbas, 46, GnssSystem::Sbas, 133},
        {GnssSystem::NavIc, 5, GnssSystem::NavIc, 5},
        {GnssSystem::Other, 208, GnssSystem::Other, 208},
        // No satellite.
        {GnssSystem::Gps, 0, GnssSystem::Gps, 0},
        {GnssSystem::BeiDou, -1, GnssSystem::BeiDou, 0},
    };
    for (const Case& c : cases) {
        const SatelliteId got = normalizedSatellite(c.declared, c.number);
        EXPECT_EQ(got.system, c.system) << gnssSystemName(c.declared) << " " << c.number;
        EXPECT_EQ(got.prn, c.prn) << gnssSystemName(c.declared) << " " << c.number;
    }
}

}  // namespace
