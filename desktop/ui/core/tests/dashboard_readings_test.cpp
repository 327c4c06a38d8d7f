#include "dashboard_readings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "nmea_checksum.h"
#include "nmea_decoder.h"
#include "slow_line_captures.h"

namespace {

uint32_t clockMs = 0;
uint32_t testClock()
{
    return clockMs;
}
uint32_t changedAreas = 0;
void recordChange(uint32_t areas)
{
    changedAreas |= areas;
}
std::vector<std::string> chained;
void recordSentence(const char* line)
{
    chained.emplace_back(line);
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

// A decoder with the dashboard's hooks on readings of its own and a clock the test moves.
class Dashboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&readings, 0, sizeof readings);
        dashboardReadings = &readings;
        dashboardClock = testClock;
        dashboardChanged = recordChange;
        clockMs = 100000;
        changedAreas = 0;
        chained.clear();
        installDashboardHooks(decoder, recordSentence);
        noteConnection(readings, true, clockMs);
    }
    void TearDown() override
    {
        dashboardReadings = nullptr;
        dashboardChanged = nullptr;
    }
    void feed(const std::string& text)
    {
        decoder.feed(reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint32_t>(text.size()));
        decoder.poll();
    }
    std::string status()
    {
        char text[64];
        formatReceiverStatus(readings, clockMs, text, sizeof text);
        return text;
    }
    NmeaDecoder decoder;
    DashboardReadings readings;
};

const std::string kGgaFix =
    sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kGgaNoFix = sentence("GPGGA,123520,,,,,0,00,,,M,,M,,");

}  // namespace

// Decimal degrees with the hemisphere letter at the four quadrants, the equator and prime
// meridian, the antimeridian both ways and the poles.
TEST(DegreesText, HemisphereLetterAndFiveDecimals)
{
    struct Case {
        double nmea;
        char hemisphere;
        bool latitude;
        const char* text;
    };
    const Case cases[] = {
        {4807.2378, 'N', true, "48.12063 N"},  {1131.3002, 'E', false, "11.52167 E"},
        {3352.0710, 'S', true, "33.86785 S"},  {15112.4392, 'E', false, "151.20732 E"},
        {4042.7664, 'N', true, "40.71277 N"},  {7400.3588, 'W', false, "74.00598 W"},
        {2254.4136, 'S', true, "22.90689 S"},  {4310.5374, 'W', false, "43.17562 W"},
        {0.0, 'N', true, "0.00000 N"},         {0.0, 'E', false, "0.00000 E"},
        {18000.0, 'E', false, "180.00000 E"},  {18000.0, 'W', false, "180.00000 W"},
        {9000.0, 'N', true, "90.00000 N"},     {9000.0, 'S', true, "90.00000 S"},
        {5959.99999, 'N', true, "60.00000 N"},  // rounding carries into the degrees
    };
    for (const Case& c : cases) {
        double degrees = 0.0;
        ASSERT_TRUE(nmeaToDegrees(c.nmea, c.hemisphere, c.latitude, degrees)) << c.text;
        char out[16] = "x";
        EXPECT_TRUE(formatDegrees(degrees, c.latitude, out, sizeof out)) << c.text;
        EXPECT_STREQ(out, c.text);
    }
}

// What is no position is refused, never shown as one.
TEST(DegreesText, ImpossibleValuesAreNoPosition)
{
    struct Case {
        double nmea;
        char hemisphere;
        bool latitude;
    };
    const Case cases[] = {
        {9000.1, 'N', true},
        {18000.5, 'E', false},
        {4860.0, 'N', true},
        {4807.0, 'E', true},
        {1131.0, 'N', false},
        {4807.0, '\0', true},
        {-4807.0, 'N', true},
        {1e300, 'N', true},
        {std::numeric_limits<double>::quiet_NaN(), 'E', false},
    };
    for (const Case& c : cases) {
        double degrees = 123.0;
        EXPECT_FALSE(nmeaToDegrees(c.nmea, c.hemisphere, c.latitude, degrees)) << c.nmea;
        EXPECT_EQ(degrees, 123.0);
    }
    char small[6] = "x";
    EXPECT_FALSE(formatDegrees(48.5, true, small, sizeof small));
    EXPECT_STREQ(small, "");
    char out[16];
    EXPECT_FALSE(formatDegrees(91.0, true, out, sizeof out));
    EXPECT_FALSE(formatDegrees(-180.5, false, out, sizeof out));
}

// The program's hooks fill the readings from real sentences: signed degrees, the time
// read through the decoder's own field reader, fix, quality and motion.
TEST_F(Dashboard, HooksFillTheReadings)
{
    feed(kGgaFix);
    EXPECT_NEAR(readings.latitude, 48.1173, 1e-9);
    EXPECT_NEAR(readings.longitude, 11.516666666, 1e-6);
    EXPECT_TRUE(readings.position.known);
    EXPECT_TRUE(readings.time.known);
    EXPECT_EQ(readings.utcTime.hours, 12);
    EXPECT_TRUE(readings.fixValid);
    EXPECT_EQ(readings.satellitesUsed, 8);
    EXPECT_DOUBLE_EQ(readings.hdop, 0.9);
    EXPECT_DOUBLE_EQ(readings.altitude, 545.4);
    EXPECT_EQ(changedAreas & (kAreaPosition | kAreaTime | kAreaFix | kAreaQuality),
              kAreaPosition | kAreaTime | kAreaFix | kAreaQuality);
    EXPECT_EQ(chained.size(), 1u) << "the sentence log still gets every line";

    feed(sentence("GPGSA,A,2,05,07,,,,,,,,,,,2.5,1.3,2.1"));
    EXPECT_EQ(fixKind(readings), kFix2D);
    EXPECT_DOUBLE_EQ(readings.pdop, 2.5);
    EXPECT_DOUBLE_EQ(readings.vdop, 2.1);
    feed(sentence("GPGGA,123521,3352.0710,S,15112.4392,W,2,09,1.1,12.0,M,,M,,"));
    EXPECT_EQ(fixKind(readings), kFixDifferential);
    EXPECT_LT(readings.latitude, 0.0);
    EXPECT_LT(readings.longitude, 0.0);

    changedAreas = 0;
    feed(sentence("GPVTG,054.7,T,034.4,M,005.5,N,048.7,K,A"));
    EXPECT_EQ(readings.speedKmh, 48u);
    EXPECT_EQ(changedAreas, static_cast<uint32_t>(kAreaSpeed));
    changedAreas = 0;
    feed(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,275.3,230394,003.1,W"));
    EXPECT_EQ(readings.courseDeg, 275u);
    // Its date (the first one) puts the time on another day: the time area too.
    EXPECT_EQ(changedAreas, static_cast<uint32_t>(kAreaCourse | kAreaTime));
    changedAreas = 0;
    feed(sentence("GPRMC,123520,A,4807.038,N,01131.000,E,022.4,275.3,230394,003.1,W"));
    EXPECT_EQ(changedAreas, static_cast<uint32_t>(kAreaCourse)) << "the same day again";

    char line[64];
    formatFixLine(readings, line, sizeof line);
    EXPECT_STREQ(line, "DGPS fix  9/0 used  alt 12.0 m");
    formatDopLine(readings, line, sizeof line);
    EXPECT_STREQ(line, "HDOP 1.1  PDOP 2.5  VDOP 2.1");
}

// A line whose checksum is wrong goes to the sentence log as Pelorin runs it, and to no
// readout: not the speed gauge, not the position, not the sentence lamp.
TEST_F(Dashboard, AWrongChecksumReachesOnlyTheLog)
{
    decoder.logBadChecksum = true;
    feed(kGgaFix);
    feed(sentence("GPVTG,054.7,T,034.4,M,005.5,N,048.7,K,A"));
    ASSERT_EQ(readings.speedKmh, 48u);
    const uint32_t sentenceAt = readings.sentence.at;
    clockMs += 500;
    changedAreas = 0;
    chained.clear();
    feed("$GPVTG,054.7,T,034.4,M,005.5,N,099.9,K,A*00\r\n");
    feed("$GPGGA,123520,3352.0710,S,15112.4392,W,1,08,0.9,545.4,M,46.9,M,,*00\r\n");
    EXPECT_EQ(chained.size(), 2u) << "the log shows both";
    EXPECT_EQ(readings.speedKmh, 48u);
    EXPECT_GT(readings.latitude, 0.0);
    EXPECT_EQ(readings.sentence.at, sentenceAt);
    EXPECT_EQ(changedAreas, 0u);
}

// The fix line never says more used than in view, whatever GGA counts, once the merged
// table is known (a slow line may have lost the GSA lines).
TEST_F(Dashboard, NeverMoreUsedThanInView)
{
    struct Case {
        const char* name;
        std::vector<std::string> bodies;
        const char* line;
    };
    const std::string gga36 = "GNGGA,100002.000,4807.038,N,01131.000,E,1,36,0.7,545.4,M,47.0,M,,";
    const std::string gsv3 = "GPGSV,1,1,03,01,08,008,31,02,29,159,38,03,27,311,35";
    const std::vector<Case> cases = {
        {"no GSA: GGA's count, at most those in view", {gga36, gsv3, gga36}, "3D fix  3/3 used"},
        {"a GSA: its satellites in view",
         {gga36, "GNGSA,A,3,01,02,,,,,,,,,,,1.3,0.7,1.1", gsv3, gga36},
         "3D fix  2/3 used"},
        {"no table yet: GGA's count", {gga36}, "3D fix  36/0 used"},
    };
    for (const Case& c : cases) {
        NmeaDecoder fresh;
        std::memset(&readings, 0, sizeof readings);
        installDashboardHooks(fresh, recordSentence);
        noteConnection(readings, true, clockMs);
        for (const std::string& body : c.bodies) {
            const std::string text = sentence(body);
            fresh.feed(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<uint32_t>(text.size()));
            fresh.poll();
        }
        char line[64];
        formatFixLine(readings, line, sizeof line);
        EXPECT_STREQ(line, (std::string(c.line) + "  alt 545.4 m").c_str()) << c.name;
    }
}

// The status box says when the line is too slow for the receiver, and what rate to use;
// the text fits the box's two short lines.
TEST_F(Dashboard, StatusNamesASlowLineAndTheRate)
{
    struct Case {
        const char* name;
        const std::vector<std::string>& lines;
        uint32_t lineRate;
        const char* status;
    };
    const Case cases[] = {
        {"the simulator's multi-GNSS second at 4800", simulatorAt4800(), 4800,
         "line too slow: 100 % cut, use 38400"},
        {"the same, read from a file or network", simulatorAt4800(), 0,
         "line too slow: 100 % cut, use 38400"},
        {"at 38400 every second comes whole", simulatorAt38400(), 38400, "3D fix"},
    };
    for (const Case& c : cases) {
        NmeaDecoder fresh;
        std::memset(&readings, 0, sizeof readings);
        installDashboardHooks(fresh, recordSentence);
        noteConnection(readings, true, clockMs);
        readings.slowLine.lineRate = c.lineRate;
        for (const std::string& line : c.lines) {
            const std::string text = line + "\r\n";
            fresh.feed(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<uint32_t>(text.size()));
            fresh.poll();
        }
        const std::string said = status();
        EXPECT_EQ(said, c.status) << c.name;
        EXPECT_LE(said.size(), 40u) << c.name << ": two lines of the status box";
        char words[128];
        const bool slow = formatSlowLineWords(readings, words, sizeof words);
        EXPECT_EQ(slow, said.rfind("line too slow", 0) == 0) << c.name;
        if (slow) {
            EXPECT_STREQ(words, "line too slow for this receiver's output: 100 % of epochs cut, "
                                "use 38400")
                << c.name;
        }
    }
}

// A GGA without a fix keeps the last position and altitude, and a short time field is no
// time; the rest of the sentence is still taken.
TEST_F(Dashboard, NoFixKeepsTheLastPositionAndShortTimesAreNoTime)
{
    feed(kGgaFix);
    const double latitude = readings.latitude;
    clockMs += 1000;
    char dops[64];
    formatDopLine(readings, dops, sizeof dops);
    EXPECT_STREQ(dops, "HDOP 0.9");
    feed(kGgaNoFix);
    EXPECT_FALSE(readings.fixValid);
    EXPECT_EQ(readings.latitude, latitude);
    // The dilutions of a fix that is gone are not shown; nor a GSA's of "no fix".
    formatDopLine(readings, dops, sizeof dops);
    EXPECT_STREQ(dops, "");
    EXPECT_EQ(readings.position.at, 100000u);
    EXPECT_FALSE(fixLampLit(readings, clockMs));

    DashboardReadings fixed{};
    fixed.connected = true;
    dashboardReadings = &fixed;
    feed(kGgaFix);
    feed(sentence("GPGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9"));
    formatDopLine(fixed, dops, sizeof dops);
    EXPECT_STREQ(dops, "");

    DashboardReadings fresh{};
    fresh.connected = true;
    dashboardReadings = &fresh;
    feed(sentence("GPGGA,12351,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_FALSE(fresh.time.known);
    EXPECT_TRUE(fresh.position.known);
    feed(sentence("GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_FALSE(fresh.time.known);
    dashboardReadings = &readings;
}

// Freshness on the injected clock: a reading turns stale 3 s after it came (or after
// three epochs of a slower receiver), and the FIX lamp goes with it.
TEST_F(Dashboard, ReadingsTurnStaleAfterThreeSecondsOrThreeEpochs)
{
    feed(kGgaFix);
    struct Step {
        uint32_t after;
        bool stale;
    };
    for (const Step& s : {Step{0, false}, Step{2999, false}, Step{3000, true}, Step{60000, true}}) {
        EXPECT_EQ(readingStale(readings, readings.position, 100000 + s.after), s.stale) << s.after;
        EXPECT_EQ(fixLampLit(readings, 100000 + s.after), !s.stale) << s.after;
    }
    // A receiver at one fix every 5 s: values last three epochs.
    clockMs += 5000;
    feed(kGgaFix);
    EXPECT_EQ(readings.epochMs, 5000u);
    EXPECT_FALSE(readingStale(readings, readings.position, clockMs + 14999));
    EXPECT_TRUE(readingStale(readings, readings.position, clockMs + 15000));
    // A stall is not a rate.
    clockMs += 120000;
    feed(kGgaFix);
    EXPECT_EQ(readings.epochMs, 0u);
    EXPECT_TRUE(readingStale(readings, readings.position, clockMs + 3000));
    // Nothing is fresh once the port is closed.
    noteConnection(readings, false, clockMs);
    EXPECT_TRUE(readingStale(readings, readings.position, clockMs));
    EXPECT_FALSE(fixLampLit(readings, clockMs));
}

// The status line through a session: connect, silence, data without a fix, a fix, the
// fix lost, data stopping, disconnect.
TEST_F(Dashboard, StatusSaysWhatTheReceiverIsDoing)
{
    EXPECT_EQ(status(), "waiting for data");
    clockMs += 3000;
    EXPECT_EQ(status(), "receiver silent");
    feed(sentence("GPGSV,2,1,06,05,40,090,30,07,20,120,25,09,10,200,,12,60,300,41"));
    feed(sentence("GPGSV,2,2,06,13,15,030,22,17,05,010,"));
    feed(kGgaNoFix);
    clockMs += 37000;
    feed(kGgaNoFix);
    EXPECT_EQ(status(), "no fix for 40 s (tracking 4)");
    feed(kGgaFix);
    EXPECT_EQ(status(), "3D fix");
    clockMs += 2000;
    feed(kGgaNoFix);
    clockMs += 4000;
    feed(kGgaNoFix);
    clockMs += 1000;
    feed(kGgaNoFix);
    EXPECT_EQ(status(), "no fix for 5 s (tracking 4)");
    clockMs += 12000;
    EXPECT_EQ(status(), "no data for 12 s");
    EXPECT_EQ(noteConnection(readings, false, clockMs) & kAreaSatellites, kAreaSatellites);
    EXPECT_EQ(status(), "not connected");
    EXPECT_EQ(readings.satellites.satellitesInView, 0);
    EXPECT_EQ(satellitesTracked(readings), 0);
    EXPECT_TRUE(readings.position.known) << "the last known position stays";
    // Reconnecting starts the silence count again.
    noteConnection(readings, true, clockMs);
    EXPECT_EQ(status(), "waiting for data");
}

// RMC's and ZDA's dates reach the readings and repaint the time; a GGA alone leaves the
// date unknown, and a new connection forgets it.
TEST_F(Dashboard, TheReceiversDateComesFromRmcAndZda)
{
    feed(kGgaFix);
    EXPECT_FALSE(readings.date.known);
    changedAreas = 0;
    feed(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,300615,003.1,W"));
    ASSERT_TRUE(readings.date.known);
    EXPECT_EQ(readings.date.at.year, 2015);
    EXPECT_EQ(readings.date.at.month, 6);
    EXPECT_EQ(readings.date.at.day, 30);
    EXPECT_EQ(readings.date.at.hour, 12);
    EXPECT_NE(changedAreas & kAreaTime, 0u);

    feed(sentence("GPZDA,000001,01,07,2015,00,00"));
    EXPECT_EQ(readings.date.at.month, 7);
    EXPECT_EQ(readings.date.at.day, 1);

    // A time field no clock shows (seconds beyond any int) carries no date.
    feed(sentence("GPRMC,12350088888888888,A,4807.038,N,01131.000,E,022.4,084.4,010715,,,A"));
    EXPECT_EQ(readings.date.at.day, 1);
    EXPECT_EQ(readings.date.at.month, 7);

    // An RMC without a date (no fix yet) keeps the last one.
    feed(sentence("GPRMC,000002,V,,,,,,,,,,N"));
    EXPECT_EQ(readings.date.at.day, 1);

    clearReadings(readings);
    EXPECT_FALSE(readings.date.known);
}
