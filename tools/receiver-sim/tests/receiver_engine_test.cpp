#include "receiver_engine.h"
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

ReceiverSettings fastSettings()
{
    ReceiverSettings s;
    s.baud = 38400;
    s.timeToFix[0] = 2;
    s.timeToFix[1] = 5;
    s.timeToFix[2] = 9;
    s.timeToFix[3] = 13;
    s.startUnixSeconds = 1240489519;  // 2009-04-23 12:25:19 UTC
    return s;
}

std::vector<uint8_t> second(ReceiverEngine& e, double t)
{
    std::vector<uint8_t> out(8192);
    out.resize(e.secondOutput(t, out.data(), out.size()));
    return out;
}

// Sentences of one second by address.
std::map<std::string, std::vector<std::vector<std::string>>>
sentences(const std::vector<uint8_t>& bytes)
{
    std::map<std::string, std::vector<std::vector<std::string>>> byType;
    for (const std::string& line : check::validSentences(bytes)) {
        auto f = check::fieldsOf(line);
        byType[f[0]].push_back(f);
    }
    return byType;
}

bool nmeaFix(ReceiverEngine& e, double t)
{
    auto s = sentences(second(e, t));
    EXPECT_EQ(s.count("GPGGA"), 1u) << t;
    return s.count("GPGGA") && s["GPGGA"][0][6] == "1";
}

std::vector<uint8_t> nmeaCommand(ReceiverEngine& e, const char* body, double t)
{
    unsigned char sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char line[120];
    int n = std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    ReceiverCommand c;
    EXPECT_TRUE(recogniseNmeaCommand(line, static_cast<size_t>(n), c)) << line;
    std::vector<uint8_t> out(1024);
    out.resize(e.handle(c, t, out.data(), out.size()));
    return out;
}

std::vector<uint8_t> sirfCommand(ReceiverEngine& e, std::vector<uint8_t> payload, double t)
{
    ReceiverCommand c;
    recogniseSirfCommand(payload.data(), payload.size(), c);
    std::vector<uint8_t> out(1024);
    out.resize(e.handle(c, t, out.data(), out.size()));
    return out;
}

std::vector<uint8_t> ids(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    for (auto& p : check::validFrames(bytes))
        out.push_back(p[0]);
    return out;
}

}  // namespace

// Once a second the NMEA receiver sends every default sentence, GGA stamped with the second.
TEST(SimReceiverEngine, NmeaSecondCarriesAllDefaultSentences)
{
    ReceiverEngine e(fastSettings());
    auto s = sentences(second(e, 5));
    for (const char* type : {"GPGGA", "GPGLL", "GPGSA", "GPRMC", "GPVTG", "GPZDA"})
        EXPECT_EQ(s[type].size(), 1u) << type;
    ASSERT_EQ(s["GPGSV"].size(), 3u);  // 11 satellites
    EXPECT_EQ(s["GPGGA"][0][1], "122524.000");
    EXPECT_EQ(s["GPRMC"][0][9], "230409");
    EXPECT_EQ(s["GPZDA"][0][4], "2009");
}

// More than twelve satellites in view make a four-message GSV cycle.
TEST(SimReceiverEngine, FourGsvMessagesForSixteenSatellites)
{
    ReceiverSettings settings = fastSettings();
    settings.satellitesInView = 16;
    ReceiverEngine e(settings);
    auto s = sentences(second(e, 5));
    ASSERT_EQ(s["GPGSV"].size(), 4u);
    EXPECT_EQ(s["GPGSV"][3][3], "16");
    EXPECT_EQ(s["GPGSV"][3].size(), 20u);  // address, 3 counts, 4 satellites
}

// At 4800 baud a second holds 480 bytes: every second fits, and over a few seconds every
// sentence type still gets through.
TEST(SimReceiverEngine, SlowLineStillCarriesEveryType)
{
    ReceiverSettings settings = fastSettings();
    settings.baud = 4800;
    ReceiverEngine e(settings);
    std::map<std::string, int> seen;
    for (int t = 3; t < 9; ++t) {
        auto bytes = second(e, t);
        EXPECT_LE(bytes.size(), 480u) << t;
        auto s = sentences(bytes);
        EXPECT_EQ(s["GPGGA"].size(), 1u) << "position goes out every second";
        for (auto& [type, list] : s)
            seen[type] += static_cast<int>(list.size());
        if (s.count("GPGSV")) {
            EXPECT_EQ(s["GPGSV"].size(), 3u) << "a GSV cycle is never cut";
        }
    }
    for (const char* type : {"GPGGA", "GPGLL", "GPGSA", "GPGSV", "GPRMC", "GPVTG", "GPZDA"})
        EXPECT_GT(seen[type], 0) << type;
}

// The drive changes speed and course, and successive positions agree with the speed.
TEST(SimReceiverEngine, ScriptedDriveMovesConsistently)
{
    ReceiverEngine e(fastSettings());
    double minSpeed = 1e9, maxSpeed = 0, minCourse = 1e9, maxCourse = -1;
    double lastLat = 0, lastLon = 0, lastSpeed = 0;
    for (int t = 3; t < 260; ++t) {
        auto s = sentences(second(e, t));
        auto& rmc = s["GPRMC"][0];
        auto& gga = s["GPGGA"][0];
        ASSERT_EQ(rmc[2], "A") << t;
        EXPECT_EQ(rmc[3], gga[2]);
        EXPECT_EQ(rmc[5], gga[4]);
        double lat = check::nmeaDegrees(rmc[3], rmc[4]), lon = check::nmeaDegrees(rmc[5], rmc[6]);
        double speed = std::atof(rmc[7].c_str()) * 1852 / 3600;
        EXPECT_NEAR(std::atof(s["GPVTG"][0][7].c_str()), speed * 3.6, 0.02);
        if (t > 3) {
            double north = (lat - lastLat) * 111195.0;
            double east = (lon - lastLon) * 111195.0 * std::cos(lat * M_PI / 180);
            EXPECT_NEAR(std::hypot(north, east), (speed + lastSpeed) / 2, 0.5) << t;
        }
        lastLat = lat;
        lastLon = lon;
        lastSpeed = speed;
        minSpeed = std::min(minSpeed, speed);
        maxSpeed = std::max(maxSpeed, speed);
        if (speed > 1) {
            double course = std::atof(rmc[8].c_str());
            minCourse = std::min(minCourse, course);
            maxCourse = std::max(maxCourse, course);
        }
    }
    EXPECT_LT(minSpeed, 0.1);
    EXPECT_GT(maxSpeed, 20);
    EXPECT_GT(maxCourse - minCourse, 60);
}

// Satellites move across the sky with plausible signals, and the set changes as they set.
TEST(SimReceiverEngine, SatellitesMoveAndChange)
{
    ReceiverEngine e(fastSettings());
    auto skyAt = [&](int t) {
        std::map<int, std::pair<int, int>> sky;  // prn -> elevation, azimuth
        auto byType = sentences(second(e, t));
        for (auto& f : byType["GPGSV"])
            for (size_t k = 4; k + 3 < f.size(); k += 4) {
                int snr = std::atoi(f[k + 3].c_str());
                EXPECT_GE(snr, 20);
                EXPECT_LE(snr, 55);
                sky[std::atoi(f[k].c_str())] = {std::atoi(f[k + 1].c_str()),
                                                std::atoi(f[k + 2].c_str())};
            }
        return sky;
    };
    auto early = skyAt(10);
    auto later = skyAt(300);
    auto much = skyAt(1500);
    EXPECT_EQ(early.size(), 11u);
    int moved = 0;
    for (auto& [prn, pos] : early)
        if (later.count(prn) && later[prn] != pos)
            ++moved;
    EXPECT_GT(moved, 5);
    EXPECT_NE(early, much);
    int replaced = 0;
    for (auto& [prn, pos] : much)
        replaced += early.count(prn) ? 0 : 1;
    EXPECT_GT(replaced, 0);
}

// Each restart loses the fix, and it comes back after that kind's time to fix; cold and
// factory starts know no satellites at first.
TEST(SimReceiverEngine, RestartsTakeTheirTimeToFix)
{
    struct Case {
        const char* command;
        double timeToFix;
        bool skyKnownAtOnce;
    } cases[] = {
        {"PSRF101,0,0,0,96250,0,0,12,1", 2, true},
        {"PMTK102", 5, true},
        {"PSRF101,0,0,0,96250,0,0,12,4", 9, false},
        {"PMTK104", 13, false},
    };
    for (const Case& c : cases) {
        ReceiverEngine e(fastSettings());
        ASSERT_TRUE(nmeaFix(e, 3));
        nmeaCommand(e, c.command, 10);
        auto s = sentences(second(e, 11));
        EXPECT_EQ(s["GPGGA"][0][6], "0") << c.command;
        EXPECT_EQ(s["GPRMC"][0][2], "V") << c.command;
        EXPECT_EQ(s.count("PSRF150"), 1u) << "ready again after the restart";
        EXPECT_EQ(s["GPGSV"][0][3] != "00", c.skyKnownAtOnce) << c.command;
        EXPECT_FALSE(nmeaFix(e, 10 + c.timeToFix - 1)) << c.command;
        EXPECT_TRUE(nmeaFix(e, 10 + c.timeToFix)) << c.command;
    }
}

// A blocked signal (SIGUSR1 or the scripted drop) loses the fix; it comes back a hot start's
// time after the signal returns.
TEST(SimReceiverEngine, FixLostAndRegainedOnDemand)
{
    ReceiverEngine e(fastSettings());
    EXPECT_TRUE(nmeaFix(e, 3));
    e.toggleSignalBlocked(4.5);
    EXPECT_FALSE(nmeaFix(e, 5));
    EXPECT_FALSE(nmeaFix(e, 8));
    e.toggleSignalBlocked(8.5);
    EXPECT_FALSE(nmeaFix(e, 9));
    EXPECT_FALSE(nmeaFix(e, 10));
    EXPECT_TRUE(nmeaFix(e, 11));

    ReceiverSettings settings = fastSettings();
    settings.dropFixAt = 20;
    settings.dropFixFor = 5;
    ReceiverEngine scripted(settings);
    std::string fixes;
    for (int t = 17; t < 30; ++t)
        fixes += nmeaFix(scripted, t) ? '1' : '0';
    EXPECT_EQ(fixes, "1110000000111");  // 20..24 blocked, 25 and 26 reacquiring
}

// $PSRF103 switches one sentence off, slows another, and asks for a single one.
TEST(SimReceiverEngine, NmeaRatesObeyed)
{
    ReceiverEngine e(fastSettings());
    nmeaCommand(e, "PSRF103,1,0,0,1", 3);  // GLL off
    nmeaCommand(e, "PSRF103,3,0,5,1", 3);  // GSV every 5 s
    std::string gsv;
    for (int t = 4; t < 14; ++t) {
        auto s = sentences(second(e, t));
        EXPECT_EQ(s.count("GPGLL"), 0u);
        gsv += s.count("GPGSV") ? 'G' : '-';
    }
    EXPECT_EQ(gsv, "-G----G---");
    nmeaCommand(e, "PSRF103,1,1,0,1", 14);  // GLL once
    EXPECT_EQ(sentences(second(e, 15)).count("GPGLL"), 1u);
    EXPECT_EQ(sentences(second(e, 16)).count("GPGLL"), 0u);
}

// $PSRF100 changes protocol and rate once the line is free; SiRF output is 2, 4, 7 each second.
TEST(SimReceiverEngine, SwitchToSirfAndBackByFactoryReset)
{
    ReceiverEngine e(fastSettings());
    second(e, 3);
    EXPECT_TRUE(nmeaCommand(e, "PSRF100,0,57600,8,1,0", 3.5).empty());
    ASSERT_TRUE(e.lineChangePending());
    EXPECT_TRUE(second(e, 4).empty()) << "nothing while the line is reconfigured";
    e.applyLineChange();
    EXPECT_EQ(e.protocol(), LineProtocol::Sirf);
    EXPECT_EQ(e.baud(), 57600u);
    EXPECT_EQ(ids(second(e, 5)), (std::vector<uint8_t>{255, 18, 2, 4, 7}));
    EXPECT_EQ(ids(second(e, 6)), (std::vector<uint8_t>{2, 4, 7}));

    // NMEA commands are not heard while the receiver speaks SiRF.
    EXPECT_TRUE(nmeaCommand(e, "PMTK104", 6.5).empty());
    EXPECT_FALSE(e.lineChangePending());
    EXPECT_EQ(e.commandsIgnored(), 1u);

    std::vector<uint8_t> factory(25, 0);
    factory[0] = 128;
    factory[24] = 8;
    EXPECT_EQ(ids(sirfCommand(e, factory, 7)), (std::vector<uint8_t>{11}));
    ASSERT_TRUE(e.lineChangePending());
    e.applyLineChange();
    EXPECT_EQ(e.protocol(), LineProtocol::Nmea);
    EXPECT_EQ(e.baud(), 38400u);
}

// The binary commands: 129 goes to NMEA with its rates, 134 changes the rate, polls are
// answered by 6 and 7, refused messages by 12, reset flag 0x20 adds development text.
TEST(SimReceiverEngine, SirfCommandsAnswered)
{
    ReceiverSettings settings = fastSettings();
    settings.protocol = LineProtocol::Sirf;
    ReceiverEngine e(settings);
    second(e, 3);

    EXPECT_EQ(ids(sirfCommand(e, {132, 0}, 3.1)), (std::vector<uint8_t>{6}));
    EXPECT_EQ(ids(sirfCommand(e, {144, 0}, 3.2)), (std::vector<uint8_t>{7}));
    EXPECT_EQ(ids(sirfCommand(e, {143, 0}, 3.3)), (std::vector<uint8_t>{11}));
    auto nak =
        check::validFrames(sirfCommand(e, {134, 0, 0, 0x30, 0x39, 8, 1, 0, 0}, 3.4));  // 12345 baud
    ASSERT_EQ(nak.size(), 1u);
    EXPECT_EQ(nak[0], (std::vector<uint8_t>{12, 134}));
    EXPECT_FALSE(e.lineChangePending());

    std::vector<uint8_t> devCold(25, 0);
    devCold[0] = 128;
    devCold[24] = 4 | 0x20;
    EXPECT_EQ(ids(sirfCommand(e, devCold, 4)), (std::vector<uint8_t>{11}));
    EXPECT_EQ(ids(second(e, 5)), (std::vector<uint8_t>{255, 18, 2, 4, 7, 255}));
    auto nav = check::validFrames(second(e, 6))[0];
    EXPECT_EQ(nav[21] & 0x02, 0) << "no fix right after a cold start";

    EXPECT_EQ(ids(sirfCommand(e, {134, 0, 0, 0xE1, 0x00, 8, 1, 0, 0}, 7)),
              (std::vector<uint8_t>{11}));
    ASSERT_TRUE(e.lineChangePending());
    e.applyLineChange();
    EXPECT_EQ(e.baud(), 57600u);

    std::vector<uint8_t> toNmea = {129, 2};
    for (int i = 0; i < 10; ++i)
        toNmea.insert(toNmea.end(), {uint8_t(i == 0 || i == 4 ? 1 : 0), 1});
    toNmea.insert(toNmea.end(), {0x25, 0x80});  // 9600
    auto ack = check::validFrames(sirfCommand(e, toNmea, 8));
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack[0], (std::vector<uint8_t>{11, 129}));
    e.applyLineChange();
    EXPECT_EQ(e.protocol(), LineProtocol::Nmea);
    EXPECT_EQ(e.baud(), 9600u);
    auto s = sentences(second(e, 9));
    EXPECT_EQ(s.size(), 3u) << "PSRF150, GGA and RMC only";
    EXPECT_EQ(s.count("GPGGA") + s.count("GPRMC") + s.count("PSRF150"), 3u);
}
