// Multi-GNSS receivers through the NMEA parser: talkers, the merged sky table and its
// epochs, GNS for GGA, and detection on lines without CR or with two.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "receive_dispatch.h"
#include "slow_line_captures.h"
#include "test_support.h"

namespace {

using ::testing::ElementsAre;

struct Seen {
    int skyCalls = 0;
    SkyTable sky;
    std::vector<std::string> positions;  // talker-free: what the handlers got
};
Seen* seen = nullptr;

class SkyTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parser = std::make_unique<NmeaStreamParser>();
        state = std::make_unique<Seen>();
        seen = state.get();
        parser->onSky = [](NmeaStreamParser&, const SkyTable& sky) {
            ++seen->skyCalls;
            seen->sky = sky;
        };
        parser->onGga = [](NmeaStreamParser&, GgaRecord r) {
            seen->positions.push_back("GGA " + describe(r));
        };
        parser->onRmc = [](NmeaStreamParser&, RmcRecord r) {
            seen->positions.push_back("RMC " + describe(r));
        };
    }
    void feed(const std::vector<std::string>& bodies)
    {
        for (const std::string& body : bodies) {
            const std::string line = nmeaSentence(body);
            parser->handleSentence(line.c_str());
        }
    }
    // A time sentence of the next second ends the epoch just sent.
    void endEpoch(const char* nextTime = "120001.00")
    {
        feed({std::string("GNRMC,") + nextTime + ",A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A"});
    }
    const SkySatellite* find(GnssSystem system, int number) const
    {
        const SkyTable& t = seen->sky;
        for (int i = 0; i < t.inView; ++i) {
            if (t.satellites[i].system == system && t.satellites[i].number == number) {
                return &t.satellites[i];
            }
        }
        return nullptr;
    }
    void expectCountsAgree() const
    {
        const SkyTable& t = seen->sky;
        EXPECT_LE(t.used, t.tracked);
        EXPECT_LE(t.tracked, t.inView);
        int used = 0;
        for (int i = 0; i < t.inView; ++i) {
            const bool isUsed = t.satellites[i].status == SatelliteStatusUsed;
            used += isUsed ? 1 : 0;
            EXPECT_EQ(skyColourOf(t.satellites[i]) == 2, isUsed);
            if (i > 0) {  // ordered by system, then number, no duplicates
                const SkySatellite& a = t.satellites[i - 1];
                const SkySatellite& b = t.satellites[i];
                EXPECT_TRUE(a.system < b.system || (a.system == b.system && a.number < b.number));
            }
        }
        EXPECT_EQ(used, t.used);
    }

    std::unique_ptr<NmeaStreamParser> parser;
    std::unique_ptr<Seen> state;
};

// u-blox M8 style, NMEA 4.10: GN position sentences, GPS and GLONASS GSV groups, two GNGSA
// whose numbers say the system.
const std::vector<std::string> kM8Epoch = {
    "GNRMC,120000.00,A,4807.03812,N,01131.00024,E,0.012,,241226,,,A",
    "GNVTG,,T,,M,0.012,N,0.022,K,A",
    "GNGGA,120000.00,4807.03812,N,01131.00024,E,1,12,0.79,545.4,M,46.9,M,,",
    "GNGSA,A,3,05,13,15,18,20,24,29,,,,,,1.37,0.79,1.12",
    "GNGSA,A,3,65,66,72,81,82,,,,,,,,1.37,0.79,1.12",
    "GPGSV,3,1,10,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
    "GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,45",
    "GPGSV,3,3,10,30,05,330,,46,30,200,40",
    "GLGSV,3,1,09,65,45,050,42,66,72,310,45,72,15,290,33,74,08,180,",
    "GLGSV,3,2,09,75,30,120,30,81,55,010,44,82,40,250,43,83,10,320,22",
    "GLGSV,3,3,09,88,,,18",
    "GNGLL,4807.03812,N,01131.00024,E,120000.00,A,A",
};

TEST_F(SkyTableTest, M8EpochGivesPositionAndOneTableOfBothSystems)
{
    feed(kM8Epoch);
    EXPECT_EQ(seen->skyCalls, 0);  // the epoch is not over until the next one begins
    endEpoch();
    ASSERT_EQ(seen->skyCalls, 1);
    const SkyTable& t = seen->sky;
    EXPECT_EQ(t.inView, 19);
    EXPECT_EQ(skyCountOf(t, GnssSystem::Gps), 9);
    EXPECT_EQ(skyCountOf(t, GnssSystem::Sbas), 1);  // 46 in a GPGSV
    EXPECT_EQ(skyCountOf(t, GnssSystem::Glonass), 9);
    EXPECT_EQ(t.used, 12);
    EXPECT_EQ(t.tracked, 16);
    expectCountsAgree();
    const SkySatellite* gps5 = find(GnssSystem::Gps, 5);
    const SkySatellite* glonass65 = find(GnssSystem::Glonass, 1);  // slot 1
    ASSERT_NE(gps5, nullptr);
    ASSERT_NE(glonass65, nullptr);
    EXPECT_TRUE(skyUsed(*gps5));
    EXPECT_EQ(gps5->snr, 44);
    EXPECT_EQ(glonass65->azimuth, 50);
    const SkySatellite* noPosition = find(GnssSystem::Glonass, 24);
    ASSERT_NE(noPosition, nullptr);
    EXPECT_FALSE(noPosition->positionKnown);
    EXPECT_EQ(noPosition->snr, 18);
    EXPECT_EQ(find(GnssSystem::Gps, 23)->snr, 0);  // in view, not tracked
    // Position and time from the GN talker reach the same handlers as GP ones.
    ASSERT_GE(seen->positions.size(), 2u);
    EXPECT_EQ(seen->positions[0].substr(0, 13), "RMC 12:0:0 A ");
    EXPECT_EQ(seen->positions[1].substr(0, 23), "GGA 12:0:0 4807.03812 N");
    EXPECT_TRUE(parser->fixFlag());
}

// u-blox F9 style, NMEA 4.11: groups per signal, GNGSA with system ids.
TEST_F(SkyTableTest, DualBandSatelliteIsOneSatelliteWithBothSignals)
{
    feed({
        "GNRMC,120000.00,A,4807.038,N,01131.000,E,0.0,,241226,,,A,V",
        "GNGGA,120000.00,4807.038,N,01131.000,E,1,10,0.6,545.4,M,46.9,M,,",
        "GNGSA,A,3,05,13,15,,,,,,,,,,1.0,0.6,0.8,1",
        "GNGSA,A,3,07,12,,,,,,,,,,,1.0,0.6,0.8,3",
        "GNGSA,A,3,19,20,21,,,,,,,,,,1.0,0.6,0.8,4",  // 21 is not in view: not counted
        "GPGSV,1,1,03,05,42,101,44,13,31,049,40,15,62,210,47,1",
        "GPGSV,1,1,02,05,42,101,47,15,62,210,39,8",
        "GAGSV,1,1,02,07,50,120,41,12,30,220,38,7",
        "GAGSV,1,1,02,07,50,120,43,12,30,220,,2",
        "GBGSV,1,1,03,19,60,045,40,20,40,145,39,33,10,300,,1",
    });
    endEpoch();
    ASSERT_EQ(seen->skyCalls, 1);
    const SkyTable& t = seen->sky;
    EXPECT_EQ(t.inView, 8);
    EXPECT_EQ(t.used, 7);
    expectCountsAgree();
    const SkySatellite* gps5 = find(GnssSystem::Gps, 5);
    ASSERT_NE(gps5, nullptr);
    EXPECT_EQ(gps5->snr, 47);  // the stronger of L1 C/A 44 and L5 Q 47
    ASSERT_EQ(gps5->signalCount, 2);
    EXPECT_EQ(gps5->signals[0].signalId, 1);
    EXPECT_EQ(gps5->signals[0].snr, 44);
    EXPECT_EQ(gps5->signals[1].signalId, 8);
    EXPECT_EQ(gps5->signals[1].snr, 47);
    const SkySatellite* galileo12 = find(GnssSystem::Galileo, 12);
    ASSERT_NE(galileo12, nullptr);
    EXPECT_EQ(galileo12->snr, 38);
    EXPECT_EQ(galileo12->signalCount, 2);
    EXPECT_TRUE(skyUsed(*galileo12));
    EXPECT_TRUE(skyUsed(*find(GnssSystem::BeiDou, 19)));
    EXPECT_FALSE(skyUsed(*find(GnssSystem::BeiDou, 33)));
    EXPECT_EQ(find(GnssSystem::Gps, 13)->signalCount, 1);
}

// Quectel style: BD talkers for BeiDou, GP for GPS, GN position.
TEST_F(SkyTableTest, QuectelBeiDouTalkers)
{
    feed({
        "GNGGA,120000.000,4807.038,N,01131.000,E,1,09,1.0,545.4,M,46.9,M,,",
        "GPGSA,A,3,05,13,15,18,,,,,,,,,1.6,1.0,1.2",
        "BDGSA,A,3,06,09,16,,,,,,,,,,1.6,1.0,1.2",
        "GPGSV,1,1,04,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
        "BDGSV,2,1,05,06,55,190,38,09,40,230,36,16,70,010,41,13,20,160,21",
        "BDGSV,2,2,05,14,05,050,",
        "GNRMC,120000.000,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A",
    });
    endEpoch();
    ASSERT_EQ(seen->skyCalls, 1);
    const SkyTable& t = seen->sky;
    EXPECT_EQ(skyCountOf(t, GnssSystem::BeiDou), 5);
    EXPECT_EQ(skyCountOf(t, GnssSystem::Gps), 4);
    EXPECT_EQ(t.used, 7);
    // BeiDou 13 and GPS 13 are two satellites; only the GPS one is used.
    ASSERT_NE(find(GnssSystem::BeiDou, 13), nullptr);
    EXPECT_FALSE(skyUsed(*find(GnssSystem::BeiDou, 13)));
    EXPECT_TRUE(skyUsed(*find(GnssSystem::Gps, 13)));
    expectCountsAgree();
    EXPECT_EQ(seen->positions.size(), 3u);  // GGA, RMC and the closing RMC
}

TEST_F(SkyTableTest, EmptyGroupClearsOnlyItsOwnSystem)
{
    feed(kM8Epoch);
    endEpoch("120001.00");
    ASSERT_EQ(skyCountOf(seen->sky, GnssSystem::Glonass), 9);
    feed({
        "GPGSV,3,1,10,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
        "GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,45",
        "GPGSV,3,3,10,30,05,330,,46,30,200,40",
        "GLGSV,1,1,00",
    });
    endEpoch("120002.00");
    ASSERT_EQ(seen->skyCalls, 2);
    EXPECT_EQ(skyCountOf(seen->sky, GnssSystem::Glonass), 0);
    EXPECT_EQ(skyCountOf(seen->sky, GnssSystem::Gps), 9);
    EXPECT_EQ(seen->sky.inView, 10);
    // This epoch had no GSA: the GPS satellites of the last one stand.
    EXPECT_EQ(seen->sky.used, 7);
    expectCountsAgree();
}

// Receivers send GSA every second and GSV every few: the used marks of each GSA go onto the
// last known sky, and stand until the next GSA.
struct UsedEpochCase {
    const char* note;
    std::vector<std::string> sentences;
    const char* nextTime;
    int skyCalls;
    int used;
    bool gps5Used;
    bool gps23Used;
};

TEST_F(SkyTableTest, GsaWithoutGsvMarksTheLastKnownSky)
{
    const std::vector<UsedEpochCase> steps = {
        {"GSA before any sky publishes nothing",
         {"GNRMC,115959.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A",
          "GPGSA,A,3,05,23,,,,,,,,,,,1.6,1.0,1.2"},
         "120000.00",
         0,
         0,
         false,
         false},
        {"the full epoch", kM8Epoch, "120001.00", 1, 12, true, false},
        {"GSA only, another list",
         {"GNGSA,A,3,13,23,24,,,,,,,,,,1.6,1.0,1.2", "GNGSA,A,3,65,66,,,,,,,,,,,1.6,1.0,1.2"},
         "120002.00",
         2,
         5,
         false,
         true},
        {"GSV of GPS only: the last GSA's marks stand, GLONASS's on its held group",
         {"GPGSV,3,1,10,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
          "GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,45",
          "GPGSV,3,3,10,30,05,330,,46,30,200,40"},
         "120003.00",
         3,
         5,
         false,
         true},
        {"an empty GSA: the fix is lost",
         {"GPGSA,A,1,,,,,,,,,,,,,,,"},
         "120004.00",
         4,
         0,
         false,
         false},
        {"nothing at all publishes nothing", {}, "120005.00", 4, 0, false, false},
    };
    for (const UsedEpochCase& step : steps) {
        SCOPED_TRACE(step.note);
        feed(step.sentences);
        endEpoch(step.nextTime);
        ASSERT_EQ(seen->skyCalls, step.skyCalls);
        if (step.skyCalls == 0) {
            continue;
        }
        EXPECT_EQ(seen->sky.used, step.used);
        ASSERT_NE(find(GnssSystem::Gps, 5), nullptr);
        EXPECT_EQ(skyUsed(*find(GnssSystem::Gps, 5)), step.gps5Used);
        EXPECT_EQ(skyUsed(*find(GnssSystem::Gps, 23)), step.gps23Used);
        EXPECT_GE(seen->sky.inView, 10);  // the sky itself is the last one reported
        expectCountsAgree();
    }
}

TEST_F(SkyTableTest, NineMessageGroupKeepsAllItsSatellites)
{
    std::vector<std::string> group;
    for (int message = 1; message <= 9; ++message) {
        std::string body = "GBGSV,9," + std::to_string(message) + ",35";
        for (int k = 0; k < 4; ++k) {
            const int number = (message - 1) * 4 + k + 1;
            if (number > 35) {
                break;
            }
            body += "," + std::to_string(number) + ",45," + std::to_string(number * 10) + ",30";
        }
        group.push_back(body);
    }
    feed({"GNGGA,120000.00,4807.038,N,01131.000,E,1,12,0.6,545.4,M,46.9,M,,"});
    feed(group);
    endEpoch();
    EXPECT_EQ(skyCountOf(seen->sky, GnssSystem::BeiDou), 35);
    EXPECT_EQ(seen->sky.dropped, 0);
    EXPECT_EQ(find(GnssSystem::BeiDou, 35)->azimuth, 350);
}

// The whole almanac of four systems: more satellites than are in orbit fit, and a table
// that cannot hold more counts the rest instead of writing past its end.
TEST_F(SkyTableTest, MoreThanAHundredFortySatellitesAndNoneBeyondCapacity)
{
    auto group = [](const char* talker, int count, int firstNumber, const char* signal = "") {
        std::vector<std::string> lines;
        const int messages = (count + 3) / 4;
        for (int message = 1; message <= messages; ++message) {
            std::string body = std::string(talker) + "GSV," + std::to_string(messages) + "," +
                               std::to_string(message) + "," + std::to_string(count);
            for (int k = 0; k < 4 && (message - 1) * 4 + k < count; ++k) {
                body += "," + std::to_string(firstNumber + (message - 1) * 4 + k) + ",10,100,25";
            }
            lines.push_back(body + signal);
        }
        return lines;
    };
    feed({"GNGGA,120000.00,4807.038,N,01131.000,E,1,12,0.6,545.4,M,46.9,M,,"});
    feed(group("GP", 32, 1));
    feed(group("GL", 24, 65));
    feed(group("GA", 36, 1));
    feed(group("GB", 36, 1));
    feed(group("GQ", 7, 1));
    feed(group("GI", 7, 1));
    endEpoch("120001.00");
    EXPECT_EQ(seen->sky.inView, 142);
    EXPECT_EQ(seen->sky.dropped, 0);
    expectCountsAgree();
    // Two more 4.11 BeiDou groups of 36 (signals 1 and 5 share satellites) and a third on
    // new numbers: 178 + 36 = 214 distinct, 192 fit.
    feed(group("GP", 32, 1));
    feed(group("GL", 24, 65));
    feed(group("GA", 36, 1));
    feed(group("GB", 36, 1, ",1"));
    feed(group("GB", 36, 1, ",5"));
    feed(group("GB", 36, 101, ",3"));
    feed(group("GQ", 7, 1));
    feed(group("GI", 7, 1));
    feed(group("GX", 36, 1));
    endEpoch("120002.00");
    EXPECT_EQ(seen->sky.inView, kSkyCapacity);
    EXPECT_EQ(seen->sky.dropped, 214 - kSkyCapacity);
    expectCountsAgree();
}

TEST_F(SkyTableTest, OutOfOrderAndMissingMessagesLeaveNothingStale)
{
    feed({"GNGGA,120000.00,4807.038,N,01131.000,E,1,12,0.6,545.4,M,46.9,M,,"});
    feed({
        "GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,45",
        "GPGSV,3,1,10,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
        "GPGSV,3,3,10,30,05,330,,46,30,200,40",
    });
    endEpoch("120001.00");
    EXPECT_EQ(seen->sky.inView, 10);
    // Message 2 lost, message 3 lost too: the last whole group stands, not half of it
    // replaced by what arrived.
    feed({"GPGSV,3,1,10,05,42,101,49,13,31,049,40,15,62,210,47,18,28,307,41"});
    endEpoch("120002.00");
    EXPECT_EQ(seen->sky.inView, 10);
    ASSERT_NE(find(GnssSystem::Gps, 24), nullptr);
    EXPECT_EQ(find(GnssSystem::Gps, 5)->snr, 44) << "the whole group's, not the cut one's";
    // Message numbers outside the group, a group of 0 messages and a message 10 are read
    // without writing anywhere they should not; the group stays cut, the whole one stands.
    feed({
        "GPGSV,3,7,10,07,42,101,44",
        "GPGSV,0,0,10,08,42,101,44",
        "GPGSV,10,10,40,09,42,101,44",
        "GPGSV,3,1",
        "GPGSV",
    });
    endEpoch("120003.00");
    EXPECT_EQ(seen->sky.inView, 10);
    EXPECT_EQ(find(GnssSystem::Gps, 7), nullptr);
    expectCountsAgree();
    // A group never seen whole shows what it brought.
    feed({"GLGSV,2,1,05,65,45,050,42,66,72,310,45,72,15,290,33,74,08,180,"});
    endEpoch("120004.00");
    EXPECT_EQ(seen->sky.inView, 14);
    // A receiver that sends no time at all: the repeat of a message ends the epoch.
    feed({"GPGSV,1,1,01,11,10,100,30", "GPGSV,1,1,01,12,10,100,30"});
    EXPECT_EQ(seen->sky.inView, 1);
    EXPECT_NE(find(GnssSystem::Gps, 11), nullptr);
}

TEST_F(SkyTableTest, EpochWithoutSatellitesKeepsTheLastTable)
{
    feed(kM8Epoch);
    endEpoch("120001.00");
    endEpoch("120002.00");
    endEpoch("120003.00");
    EXPECT_EQ(seen->skyCalls, 1);
    EXPECT_EQ(parser->sky().inView, 19);
}

struct TalkerCase {
    const char* talker;
    int number;
    GnssSystem system;
    int prn;  // the system's own number, as the table keeps it
};

// Which system a satellite of a GSV belongs to, by talker and number, and its number
// folded to that system's own PRN.
TEST_F(SkyTableTest, TalkerAndNumberingRules)
{
    const TalkerCase cases[] = {
        {"GP", 5, GnssSystem::Gps, 5},        {"GP", 33, GnssSystem::Sbas, 120},
        {"GP", 64, GnssSystem::Sbas, 151},    {"GP", 65, GnssSystem::Glonass, 1},
        {"GP", 96, GnssSystem::Glonass, 32},  {"GP", 120, GnssSystem::Sbas, 120},
        {"GP", 158, GnssSystem::Sbas, 158},   {"GP", 193, GnssSystem::Qzss, 1},
        {"GP", 200, GnssSystem::Qzss, 8},     {"GP", 201, GnssSystem::BeiDou, 1},
        {"GP", 203, GnssSystem::BeiDou, 3},   {"GP", 263, GnssSystem::BeiDou, 63},
        {"GN", 70, GnssSystem::Glonass, 6},   {"GN", 5, GnssSystem::Gps, 5},
        {"GN", 311, GnssSystem::Galileo, 11}, {"GN", 408, GnssSystem::BeiDou, 8},
        {"GL", 5, GnssSystem::Glonass, 5},    {"GL", 70, GnssSystem::Glonass, 6},
        {"GA", 5, GnssSystem::Galileo, 5},    {"GB", 5, GnssSystem::BeiDou, 5},
        {"BD", 5, GnssSystem::BeiDou, 5},     {"BD", 208, GnssSystem::BeiDou, 8},
        {"GQ", 1, GnssSystem::Qzss, 1},       {"QZ", 193, GnssSystem::Qzss, 1},
        {"GI", 3, GnssSystem::NavIc, 3},      {"XY", 5, GnssSystem::Other, 5},
    };
    for (const TalkerCase& c : cases) {
        SetUp();
        feed({std::string(c.talker) + "GSV,1,1,01," + std::to_string(c.number) + ",10,100,30"});
        endEpoch();
        ASSERT_EQ(seen->sky.inView, 1) << c.talker << " " << c.number;
        EXPECT_EQ(seen->sky.satellites[0].system, c.system) << c.talker << " " << c.number;
        EXPECT_EQ(seen->sky.satellites[0].number, c.prn) << c.talker << " " << c.number;
    }
}

struct AddressCase {
    const char* body;
    bool position;  // reaches onGga or onRmc
};

TEST_F(SkyTableTest, StandardSentencesFromAnyTalkerProprietaryNever)
{
    const AddressCase cases[] = {
        {"GPGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true},
        {"GNGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true},
        {"GLRMC,120000.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,", true},
        {"BDGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true},
        {"QZRMC,120000.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,", true},
        {"PGRMC,120000.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,", false},
        {"PSRMC,120000.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,", false},
        {"gnGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false},
        {"G1GGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false},
    };
    for (const AddressCase& c : cases) {
        SetUp();
        feed({c.body});
        EXPECT_EQ(seen->positions.size(), c.position ? 1u : 0u) << c.body;
    }
}

TEST_F(SkyTableTest, GnsStandsInForGgaOnlyWhenNoGgaComes)
{
    // A receiver sending GNS instead of GGA: position and fix from GNS.
    feed({"GNGNS,120000.00,4807.038,N,01131.000,E,ANN,08,0.9,545.4,46.9,,,V"});
    ASSERT_EQ(seen->positions.size(), 1u);
    EXPECT_EQ(seen->positions[0],
              "GGA 12:0:0 4807.038 N 1131 E q1 sats 8 hdop 0.9 alt 545.4 M sep 46.9 M dgps 0 0");
    EXPECT_TRUE(parser->fixFlag());
    feed({"GNGNS,120001.00,4807.038,N,01131.000,E,NNN,00,,,,,,V"});
    EXPECT_EQ(seen->positions.size(), 2u);
    EXPECT_EQ(parser->gga().quality, 0);
    EXPECT_FALSE(parser->fixFlag());
    // Once GGA comes as well, GNS no longer doubles it.
    feed({"GNGGA,120002.00,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,,",
          "GNGNS,120002.00,4807.038,N,01131.000,E,DDN,08,0.9,545.4,46.9,,,V",
          "GNGNS,120003.00,4807.038,N,01131.000,E,DDN,08,0.9,545.4,46.9,,,V",
          "GNGGA,120003.00,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,,"});
    EXPECT_EQ(seen->positions.size(), 4u);
}

// Multi-GNSS receivers write lines far beyond NMEA's 82 characters.
TEST_F(SkyTableTest, LinesLongerThanEightyTwoCharactersDecode)
{
    const std::string body = "GNGGA,120000.00,4807.03812,N,01131.00024,E,1,12,0.79,545.4,M,46.9,M,"
                             ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,";
    ASSERT_GT(nmeaSentence(body).size(), 120u);
    feed({body});
    ASSERT_EQ(seen->positions.size(), 1u);
    EXPECT_EQ(parser->gga().satellitesUsed, 12);
    EXPECT_DOUBLE_EQ(parser->gga().altitude, 545.4);
}

TEST_F(SkyTableTest, ZdaGivesTheFullDate)
{
    parser->onZda = [](NmeaStreamParser&, ZdaRecord r) {
        seen->positions.push_back(describe(r.time) + " " + std::to_string(r.day) + "." +
                                  std::to_string(r.month) + "." + std::to_string(r.year) + " " +
                                  std::to_string(r.zoneHours) + ":" +
                                  std::to_string(r.zoneMinutes));
    };
    feed({"GNZDA,235959.50,31,12,2026,-05,30"});
    EXPECT_THAT(seen->positions, ElementsAre("23:59:59.5 31.12.2026 -5:30"));
}

// The GPS GsvRecord marks as used what the GPS GSA lists, not what the BeiDou one lists.
TEST_F(SkyTableTest, GpsCycleTakesItsUsedMarksFromTheGpsGsa)
{
    struct Case {
        std::vector<std::string> gsa;
        std::vector<int> statuses;  // GPS 05, 06, 09, 13 in the GsvRecord
    };
    const Case cases[] = {
        {{"GPGSA,A,3,05,13,,,,,,,,,,,1.6,1.0,1.2", "BDGSA,A,3,06,09,,,,,,,,,,,1.6,1.0,1.2"},
         {2, 1, 0, 2}},
        {{"GNGSA,A,3,05,13,,,,,,,,,,,1.6,1.0,1.2,1", "GNGSA,A,3,06,09,,,,,,,,,,,1.6,1.0,1.2,4"},
         {2, 1, 0, 2}},
        {{"GNGSA,A,3,05,13,,,,,,,,,,,1.6,1.0,1.2", "GNGSA,A,3,70,71,,,,,,,,,,,1.6,1.0,1.2"},
         {1, 1, 0, 0}},  // the last mixed GSA, as a GP receiver's last GSA
        {{"GPGSA,A,3,06,09,,,,,,,,,,,1.6,1.0,1.2"}, {1, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        feed(c.gsa);
        feed({"GPGSV,1,1,04,05,42,101,44,06,31,049,40,09,62,210,12,13,28,307,11"});
        const GsvRecord& gsv = parser->gsv();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(gsv.satellites[i].status, c.statuses[static_cast<size_t>(i)])
                << c.gsa[0] << " satellite " << i;
        }
    }
}

// The signal id that ends a 4.11 GSV is no satellite of the GPS GsvRecord.
TEST_F(SkyTableTest, SignalIdIsNoSatelliteOfTheGpsCycle)
{
    feed({"GPGSV,1,1,03,05,42,101,44,13,31,049,40,15,62,210,47,1"});
    EXPECT_EQ(parser->gsv().satellites[2].prn, 15);
    EXPECT_EQ(parser->gsv().satellites[3].prn, 0);
    feed({"GPGSV,1,1,04,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41,8"});
    EXPECT_EQ(parser->gsv().satellites[3].prn, 18);
    // Without a signal id the list ends as it always has.
    feed({"GPGSV,1,1,03,05,42,101,44,13,31,049,40,15,62,210,47"});
    EXPECT_EQ(parser->gsv().satellites[3].prn, 0);
}

// A GPS-only receiver's sky is in the table too, beside its unchanged GsvRecord.
TEST_F(SkyTableTest, GpsOnlyCycleFillsBoth)
{
    feed({
        "GPGGA,120000.000,4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,",
        "GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1",
        "GPGSV,2,1,06,04,40,083,46,05,17,308,41,09,07,344,39,12,77,090,45",
        "GPGSV,2,2,06,24,10,120,20,29,05,200,",
    });
    EXPECT_EQ(parser->gsv().satellites[5].prn, 29);
    endEpoch();
    EXPECT_EQ(seen->sky.inView, 6);
    EXPECT_EQ(seen->sky.used, 4);
    EXPECT_EQ(seen->sky.tracked, 5);
}

class IdlePort : public PortControl {
public:
    int steps = 0;
    bool setBaudRate(int32_t) override
    {
        ++steps;
        return true;
    }
    void purgeReceiveQueue() override {}
};

int32_t detectedMode = ProtocolDetect;

// Detection locks on a receiver whose lines end in a bare LF, or in CR CR LF.
namespace {

// Every table the parser publishes for `lines` ("$" .. checksum, no line end).
std::vector<SkyTable> tablesOf(const std::vector<std::string>& lines)
{
    static std::vector<SkyTable>* tables = nullptr;
    std::vector<SkyTable> out;
    tables = &out;
    auto parser = std::make_unique<NmeaStreamParser>();
    parser->onSky = [](NmeaStreamParser&, const SkyTable& sky) {
        tables->push_back(sky);
    };
    for (const std::string& line : lines) {
        const std::string text = line + "\r\n";
        parser->handleSentence(text.c_str());
    }
    tables = nullptr;
    return out;
}

const SkySatellite* satelliteIn(const SkyTable& t, GnssSystem system, int number)
{
    for (int i = 0; i < t.inView; ++i) {
        if (t.satellites[i].system == system && t.satellites[i].number == number) {
            return &t.satellites[i];
        }
    }
    return nullptr;
}

// The seconds of a capture, each from its GGA to the next.
std::vector<std::vector<std::string>> secondsOf(const std::vector<std::string>& lines)
{
    std::vector<std::vector<std::string>> seconds;
    for (const std::string& line : lines) {
        if (line.compare(3, 3, "GGA") == 0 || seconds.empty()) {
            seconds.emplace_back();
        }
        seconds.back().push_back(line);
    }
    return seconds;
}

}  // namespace

// A multi-GNSS receiver on a 4800 line: each second carries a different part of its output
// (whole groups and GSA lines left out, or a message cut by the line). Once each group has
// come whole, every table shows each system's last whole group, the same counts each time,
// and never more used than in view.
TEST_F(SkyTableTest, ASlowLineHoldsEachSystemsLastWholeGroup)
{
    // Message 2 of each group's later rounds cut short (its end and checksum lost).
    auto cutLater = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        std::vector<std::string> seen;
        for (const std::string& line : lines) {
            const std::string key = line.substr(0, 6) + line.substr(line.size() - 4, 1);
            const bool second = line.compare(3, 3, "GSV") == 0 && line.compare(9, 2, ",2") == 0;
            if (second && std::find(seen.begin(), seen.end(), key) != seen.end()) {
                out.push_back(line.substr(0, line.size() / 2));
                continue;
            }
            if (second) {
                seen.push_back(key);
            }
            out.push_back(line);
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"whole units left out", simulatorAt4800()},
        {"and messages cut by the line", cutLater(simulatorAt4800())},
    };
    for (const Case& c : cases) {
        const std::vector<SkyTable> tables = tablesOf(c.lines);
        // The first two tables bring GPS on L1, then GPS on L5 and GLONASS.
        constexpr size_t kFirstRound = 2;
        ASSERT_GT(tables.size(), kFirstRound + 4) << c.name;
        for (size_t k = kFirstRound; k < tables.size(); ++k) {
            const SkyTable& t = tables[k];
            const std::string label = std::string(c.name) + ", table " + std::to_string(k);
            EXPECT_EQ(skyCountOf(t, GnssSystem::Gps), 11) << label;
            EXPECT_EQ(skyCountOf(t, GnssSystem::Glonass), 8) << label;
            EXPECT_LE(t.used, t.tracked) << label;
            EXPECT_LE(t.tracked, t.inView) << label;
            EXPECT_EQ(t.used, 17) << label << ": GPS 9 and GLONASS 8 of their own GSA";
            const SkySatellite* gps4 = satelliteIn(t, GnssSystem::Gps, 4);
            ASSERT_NE(gps4, nullptr) << label;
            EXPECT_EQ(gps4->signalCount, 2) << label << ": L1 and L5, from two seconds";
        }
    }
}

// A receiver that sends GSV alone (no position or time sentence), heard from the middle of
// a group: after the first table each one holds one whole second, not the end of one and
// the start of the next.
TEST_F(SkyTableTest, GsvAloneResynchronisesAfterAStartMidGroup)
{
    const auto seconds = secondsOf(simulatorAt38400());
    ASSERT_GE(seconds.size(), 5u);
    // What each second shows when it comes whole, with its times.
    std::vector<SkyTable> whole;
    for (size_t k = 1; k < seconds.size(); ++k) {
        std::vector<std::string> lines = seconds[k];
        const std::string next = nmeaSentence("GNRMC,235959.000,V,,,,,,,010326,,,N,V");
        lines.push_back(next.substr(0, next.size() - 2));
        const std::vector<SkyTable> one = tablesOf(lines);
        ASSERT_EQ(one.size(), 1u) << "second " << k;
        whole.push_back(one[0]);
    }
    // GPS L1 of `table` as one of the whole seconds has it, all its messages' satellites.
    auto l1Snr = [](const SkyTable& table, int number) {
        const SkySatellite* satellite = satelliteIn(table, GnssSystem::Gps, number);
        for (int g = 0; satellite != nullptr && g < satellite->signalCount; ++g) {
            if (satellite->signals[g].signalId == 1) {
                return static_cast<int>(satellite->signals[g].snr);
            }
        }
        return -1;
    };
    auto gpsL1OfOneSecond = [&whole, &l1Snr](const SkyTable& table) {
        for (const SkyTable& second : whole) {
            bool same = true;
            for (int n = 1; n <= 11 && same; ++n) {
                same = l1Snr(table, n) >= 0 && l1Snr(table, n) == l1Snr(second, n);
            }
            if (same) {
                return true;
            }
        }
        return false;
    };
    struct Case {
        const char* name;
        size_t skipped;   // GSV messages of second 1 not heard
        bool roundStart;  // heard from within the round's first group
    };
    const Case cases[] = {
        {"heard from message 2 of the first group", 1, true},
        {"heard from its last message", 2, true},
        // Nothing tells where a round begins then: each group still comes from one second.
        {"heard from a later group's middle", 4, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> gsvOnly;
        for (size_t k = 1; k < seconds.size(); ++k) {
            for (const std::string& line : seconds[k]) {
                if (line.compare(3, 3, "GSV") == 0) {
                    gsvOnly.push_back(line);
                }
            }
        }
        gsvOnly.erase(gsvOnly.begin(), gsvOnly.begin() + static_cast<long>(c.skipped));
        const std::vector<SkyTable> tables = tablesOf(gsvOnly);
        // The partial first, then seconds 2 and 3; the last one waits for its successor.
        ASSERT_EQ(tables.size(), whole.size() - 1) << c.name;
        for (size_t k = 1; k < tables.size(); ++k) {
            const SkyTable& got = tables[k];
            const SkyTable& want = whole[k];
            const std::string label = std::string(c.name) + ", table " + std::to_string(k);
            EXPECT_TRUE(gpsL1OfOneSecond(got)) << label << ": GPS L1 from two seconds";
            if (!c.roundStart) {
                continue;
            }
            ASSERT_EQ(got.inView, want.inView) << label;
            for (int i = 0; i < want.inView; ++i) {
                const SkySatellite& a = got.satellites[i];
                const SkySatellite& b = want.satellites[i];
                EXPECT_EQ(a.system, b.system) << label;
                EXPECT_EQ(a.number, b.number) << label;
                ASSERT_EQ(a.signalCount, b.signalCount) << label << " #" << b.number;
                for (int g = 0; g < b.signalCount; ++g) {
                    const SkySignal* same = nullptr;
                    for (int h = 0; h < a.signalCount; ++h) {
                        if (a.signals[h].signalId == b.signals[g].signalId) {
                            same = &a.signals[h];
                        }
                    }
                    ASSERT_NE(same, nullptr) << label << " #" << b.number;
                    EXPECT_EQ(same->snr, b.signals[g].snr)
                        << label << ": satellite " << b.number << " of another second";
                }
            }
        }
    }
}

TEST(LineEndingDetectionTest, DetectionLocksOnAnyLineEnding)
{
    for (const char* ending : {"\n", "\r\r\n"}) {
        auto nmea = std::make_unique<NmeaStreamParser>();
        auto sirf = std::make_unique<SirfStreamParser>();
        IdlePort port;
        ReceiveDispatcher dispatcher(*nmea, *sirf, port);
        detectedMode = ProtocolDetect;
        nmea->onGoodSentence = [](NmeaStreamParser&) {
            detectedMode = ProtocolNmea;
        };
        std::string stream;
        for (int i = 0; i < 4; ++i) {
            std::string line = nmeaSentence("GNGGA,12000" + std::to_string(i) +
                                            ".00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
            line.replace(line.size() - 2, 2, ending);
            stream += line;
        }
        const std::vector<uint8_t> bytes = bytesOf(stream);
        dispatcher.dispatchReceived(ProtocolDetect, bytes.data(), bytes.size());
        EXPECT_EQ(detectedMode, ProtocolNmea) << (ending[0] == '\n' ? "LF" : "CR CR LF");
        EXPECT_EQ(port.steps, 0);
    }
}

}  // namespace
