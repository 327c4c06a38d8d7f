#include "nmea_writer.h"
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

ReceiverSnapshot scriptedFix()
{
    ReceiverSnapshot s;
    s.utc = {2009, 4, 23, 12, 35, 19, 250};
    s.fixValid = true;
    s.latitude = 48.1173;
    s.longitude = -11.5167;
    s.altitude = 545.4;
    s.geoidSeparation = 46.9;
    s.speedMps = 15.0;
    s.courseDeg = 84.4;
    s.magneticVariation = -3.1;
    s.pdop = 1.8;
    s.hdop = 0.9;
    s.vdop = 1.5;
    const SatelliteView sky[] = {{4, 45, 123, 42, true},
                                 {5, 30, 50, 38, true},
                                 {9, 12, 300, 0, false},
                                 {12, 70, 200, 47, true},
                                 {24, 8, 10, 30, false}};
    s.satellitesInView = 5;
    for (int i = 0; i < 5; ++i)
        s.satellites[i] = sky[i];
    s.satellitesUsed = 3;
    return s;
}

std::string gga(const ReceiverSnapshot& s)
{
    char buf[200];
    size_t n = writeGga(s, buf, sizeof buf);
    return std::string(buf, n);
}

using Writer = size_t (*)(const ReceiverSnapshot&, char*, size_t);

}  // namespace

// Finishing a command text appends the XOR in upper case and CR LF, and refuses what is not
// a "$...*" text or does not fit.
TEST(SimNmeaChecksum, FinishesOnlyWellFormedTexts)
{
    struct Case {
        const char* text;
        size_t capacity;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"$PMTK101*", 32, "$PMTK101*32\r\n"},
        {"$PSRF101,0,0,0,96250,0,0,12,1*", 64, "$PSRF101,0,0,0,96250,0,0,12,1*1D\r\n"},
        {"$PSRF101,0,0,0,96250,0,0,12,8*", 64, "$PSRF101,0,0,0,96250,0,0,12,8*14\r\n"},
        {"PMTK101*", 32, nullptr},
        {"$PMTK101", 32, nullptr},
        {"$PMTK101*", 13, nullptr},  // needs 14 with the NUL
        {"$PMTK101*", 14, "$PMTK101*32\r\n"},
    };
    for (const Case& c : cases) {
        char buf[64] = {};
        std::snprintf(buf, sizeof buf, "%s", c.text);
        size_t n = finishNmeaSentence(buf, c.capacity);
        if (c.expected) {
            EXPECT_EQ(std::string(buf, n), c.expected) << c.text;
        } else {
            EXPECT_EQ(n, 0u) << c.text;
            EXPECT_STREQ(buf, c.text);
        }
    }
}

// Every sentence passes an independent checksum test and reads back to the scripted values.
TEST(SimNmeaWriter, FixSentencesReadBackToTheScriptedValues)
{
    ReceiverSnapshot s = scriptedFix();
    char buf[200];

    std::string line = gga(s);
    ASSERT_TRUE(check::isValidSentence(line)) << line;
    auto f = check::fieldsOf(line);
    ASSERT_EQ(f.size(), 15u) << line;
    EXPECT_EQ(f[0], "GPGGA");
    EXPECT_EQ(f[1], "123519.250");
    EXPECT_NEAR(check::nmeaDegrees(f[2], f[3]), 48.1173, 1e-6);
    EXPECT_NEAR(check::nmeaDegrees(f[4], f[5]), -11.5167, 1e-6);
    EXPECT_EQ(f[4], "01131.0020");
    EXPECT_EQ(f[6], "1");
    EXPECT_EQ(f[7], "03");
    EXPECT_EQ(f[8], "0.9");
    EXPECT_EQ(f[9], "545.4");
    EXPECT_EQ(f[11], "46.9");

    line.assign(buf, writeRmc(s, buf, sizeof buf));
    ASSERT_TRUE(check::isValidSentence(line)) << line;
    f = check::fieldsOf(line);
    ASSERT_EQ(f.size(), 13u) << line;
    EXPECT_EQ(f[2], "A");
    EXPECT_NEAR(std::atof(f[7].c_str()), 15.0 * 3600 / 1852, 0.005);
    EXPECT_EQ(f[8], "84.40");
    EXPECT_EQ(f[9], "230409");
    EXPECT_EQ(f[10], "3.1");
    EXPECT_EQ(f[11], "W");
    EXPECT_EQ(f[12], "A");

    line.assign(buf, writeVtg(s, buf, sizeof buf));
    ASSERT_TRUE(check::isValidSentence(line)) << line;
    f = check::fieldsOf(line);
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f[1], "84.40");
    EXPECT_EQ(f[3], "87.50");  // a westerly variation adds to the magnetic course
    EXPECT_NEAR(std::atof(f[7].c_str()), 54.0, 0.005);
    EXPECT_EQ(f[8], "K");

    line.assign(buf, writeGll(s, buf, sizeof buf));
    ASSERT_TRUE(check::isValidSentence(line)) << line;
    f = check::fieldsOf(line);
    EXPECT_EQ(f, (std::vector<std::string>{"GPGLL", "4807.0380", "N", "01131.0020", "W",
                                           "123519.250", "A", "A"}));

    line.assign(buf, writeZda(s, buf, sizeof buf));
    ASSERT_TRUE(check::isValidSentence(line)) << line;
    EXPECT_EQ(check::fieldsOf(line),
              (std::vector<std::string>{"GPZDA", "123519.250", "23", "04", "2009", "00", "00"}));

    line.assign(buf, writeGsa(s, buf, sizeof buf));
    ASSERT_TRUE(check::isValidSentence(line)) << line;
    EXPECT_EQ(check::fieldsOf(line),
              (std::vector<std::string>{"GPGSA", "A", "3", "04", "05", "12", "", "", "", "", "", "",
                                        "", "", "", "1.8", "0.9", "1.5"}));
}

// Without a fix the position fields are empty and every status says so.
TEST(SimNmeaWriter, NoFixSentencesSayInvalid)
{
    ReceiverSnapshot s = scriptedFix();
    s.fixValid = false;
    s.satellitesUsed = 0;
    char buf[200];
    struct Case {
        Writer write;
        std::vector<std::string> fields;
    } cases[] = {
        {writeGga,
         {"GPGGA", "123519.250", "", "", "", "", "0", "00", "", "", "M", "", "M", "", ""}},
        {writeGll, {"GPGLL", "", "", "", "", "123519.250", "V", "N"}},
        {writeRmc, {"GPRMC", "123519.250", "V", "", "", "", "", "", "", "230409", "3.1", "W", "N"}},
        {writeVtg, {"GPVTG", "", "T", "", "M", "", "N", "", "K", "N"}},
        {writeGsa, {"GPGSA", "A", "1", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        std::string line(buf, c.write(s, buf, sizeof buf));
        EXPECT_TRUE(check::isValidSentence(line)) << line;
        EXPECT_EQ(check::fieldsOf(line), c.fields) << line;
    }
}

// Coordinates are rounded on the minute digits, never to "60.0000" minutes, and keep their
// leading zeros and hemisphere.
TEST(SimNmeaWriter, CoordinatesRoundWithinTheMinute)
{
    struct Case {
        double latitude, longitude;
        const char *lat, *ns, *lon, *ew;
    } cases[] = {
        {47.99999999, 7.99999999, "4800.0000", "N", "00800.0000", "E"},
        {-0.5, -179.75, "0030.0000", "S", "17945.0000", "W"},
        {0.0, 0.0, "0000.0000", "N", "00000.0000", "E"},
    };
    for (const Case& c : cases) {
        ReceiverSnapshot s = scriptedFix();
        s.latitude = c.latitude;
        s.longitude = c.longitude;
        auto f = check::fieldsOf(gga(s));
        EXPECT_EQ(f[2], c.lat);
        EXPECT_EQ(f[3], c.ns);
        EXPECT_EQ(f[4], c.lon);
        EXPECT_EQ(f[5], c.ew);
    }
}

// A GSV cycle carries four satellites per message, one to four messages, each satellite read
// back exactly; an untracked one has an empty SNR.
TEST(SimNmeaWriter, GsvCyclesCarryEverySatelliteInView)
{
    for (int inView : {0, 1, 4, 5, 11, 12, 13, 16}) {
        ReceiverSnapshot s;
        s.satellitesInView = inView;
        for (int i = 0; i < inView; ++i)
            s.satellites[i] = {static_cast<uint16_t>(i + 1), 5 + i * 5, i * 22, i == 2 ? 0 : 30 + i,
                               false};
        int total = gsvMessageCount(s);
        EXPECT_EQ(total, inView == 0 ? 1 : (inView + 3) / 4);
        int seen = 0;
        char buf[200];
        for (int m = 1; m <= total; ++m) {
            std::string line(buf, writeGsv(s, m, buf, sizeof buf));
            ASSERT_TRUE(check::isValidSentence(line)) << line;
            auto f = check::fieldsOf(line);
            ASSERT_EQ(f[1], std::to_string(total));
            ASSERT_EQ(f[2], std::to_string(m));
            ASSERT_EQ(std::atoi(f[3].c_str()), inView);
            for (size_t k = 4; k + 3 < f.size(); k += 4, ++seen) {
                const SatelliteView& v = s.satellites[seen];
                EXPECT_EQ(std::atoi(f[k].c_str()), v.prn);
                EXPECT_EQ(std::atoi(f[k + 1].c_str()), v.elevation);
                EXPECT_EQ(std::atoi(f[k + 2].c_str()), v.azimuth);
                EXPECT_EQ(f[k + 3], v.snr ? std::to_string(v.snr) : "") << line;
            }
        }
        EXPECT_EQ(seen, inView);
        EXPECT_EQ(writeGsv(s, 0, buf, sizeof buf), 0u);
        EXPECT_EQ(writeGsv(s, total + 1, buf, sizeof buf), 0u);
    }
}

// A buffer too small for the sentence gives nothing rather than a cut line with a sum.
TEST(SimNmeaWriter, TooSmallBufferGivesNothing)
{
    ReceiverSnapshot s = scriptedFix();
    size_t full = gga(s).size();
    std::vector<char> buf(full + 1);
    EXPECT_EQ(writeGga(s, buf.data(), buf.size()), full);
    EXPECT_EQ(writeGga(s, buf.data(), full), 0u);
    EXPECT_EQ(writeGga(s, buf.data(), 10), 0u);
}
