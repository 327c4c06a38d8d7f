// Sentence handling: address matching, checksum, field splitting and the six decoders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nmea_stream_parser.h"
#include "test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class NmeaSentenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordAllNmeaEvents(parser);
    }
    void handle(const std::string& line)
    {
        parser.handleSentence(line.c_str());
    }
    std::vector<std::string> handleAndTake(const std::string& line)
    {
        events().clear();
        handle(line);
        return events();
    }

    NmeaStreamParser parser;
};

const char* const kGgaBody = "GPGGA,123519.000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

// A good GGA line is decoded, the fix change comes first, then the GGA handler, then the
// generic good-sentence notice.
TEST_F(NmeaSentenceTest, GgaLineIsDecodedAndReportedInOrder)
{
    EXPECT_THAT(handleAndTake(nmeaSentence(kGgaBody)),
                ElementsAre("fixed",
                            "GGA 12:35:19 4807.038 N 1131 E q1 sats 8 hdop 0.9 alt 545.4 M "
                            "sep 46.9 M dgps 0 0",
                            "good sentence"));
}

struct TimeCase {
    const char* field;
    int hours;
    int minutes;
    double seconds;
};

// Time fields: hhmmss with or without a fraction; anything else (too short, no '.' at
// index 6, no time of day) leaves the time zero; missing fraction digits count as 0; every
// fraction digit sent is kept.
TEST_F(NmeaSentenceTest, TimeFieldsWithAnyNumberOfFractionDigits)
{
    const TimeCase cases[] = {
        {"123519.000", 12, 35, 19.0},
        {"123519.00", 12, 35, 19.0},
        {"123519.0", 12, 35, 19.0},
        {"123519.25", 12, 35, 19.25},
        {"235959.999", 23, 59, 59.999},
        {"235959.9999", 23, 59, 59.9999},
        {"235959.123456", 23, 59, 59.123456},
        {"246000", 0, 0, 0.0},
        {"12x519", 0, 0, 0.0},
        {"123519.", 12, 35, 19.0},
        {"123519", 12, 35, 19.0},
        {"12351", 0, 0, 0.0},
        {"1235190", 0, 0, 0.0},
        {"12351900.5", 0, 0, 0.0},
        {"", 0, 0, 0.0},
    };
    for (const TimeCase& c : cases) {
        handle(nmeaSentence(std::string("GPGGA,") + c.field + ",,,,,1"));
        EXPECT_EQ(parser.gga().time.hours, c.hours) << c.field;
        EXPECT_EQ(parser.gga().time.minutes, c.minutes) << c.field;
        EXPECT_DOUBLE_EQ(parser.gga().time.seconds, c.seconds) << c.field;
    }
}

// Only an explicit quality '0' means no fix; an empty quality field counts as fixed but the
// record's quality reads 0 like any empty field.
TEST_F(NmeaSentenceTest, EmptyGgaQualityCountsAsFixed)
{
    EXPECT_THAT(handleAndTake(nmeaSentence("GPGGA,123519.000,4807.038,N,01131.000,E,,08")),
                ElementsAre("fixed", ::testing::StartsWith("GGA 12:35:19 4807.038 N 1131 E q0 "),
                            "good sentence"));
    EXPECT_TRUE(parser.fixFlag());
}

// The fix flag reports only changes, whichever sentence type computes it.
TEST_F(NmeaSentenceTest, FixFlagChangesAreReportedOnce)
{
    struct Step {
        std::string body;
        const char* expectedFixEvent;  // nullptr: no change
    };
    const Step steps[] = {
        {"GPGGA,123519.000,,,,,1", "fixed"},
        {"GPGGA,123520.000,,,,,2", nullptr},
        {"GPRMC,123521.000,A", nullptr},
        {"GPGGA,123522.000,,,,,0", "unfixed"},
        {"GPGLL,,,,,123523.000,V", nullptr},
        {"GPRMC,123524.000,A", "fixed"},
        {"GPGLL,,,,,123525.000,V", "unfixed"},
        {"GPGLL,,,,,123526.000,A", "fixed"},
        {"GPGSA,A,3", nullptr},
        {"GPRMC,123527.000,V", "unfixed"},
    };
    for (const Step& step : steps) {
        const std::vector<std::string> got = handleAndTake(nmeaSentence(step.body));
        const bool changed = !got.empty() && (got[0] == "fixed" || got[0] == "unfixed");
        if (step.expectedFixEvent == nullptr) {
            EXPECT_FALSE(changed) << step.body;
        } else {
            ASSERT_TRUE(changed) << step.body;
            EXPECT_EQ(got[0], step.expectedFixEvent) << step.body;
        }
    }
}

// A supported type with a bad checksum produces nothing at all and leaves the record alone.
TEST_F(NmeaSentenceTest, BadChecksumProducesNothing)
{
    handle(nmeaSentence(kGgaBody));
    const std::string before = describe(parser.gga());
    std::string line = nmeaSentence("GPGGA,000000.000,1,S,2,W,0,01");
    line[line.size() - 3] = line[line.size() - 3] == '0' ? '1' : '0';
    EXPECT_THAT(handleAndTake(line), IsEmpty());
    EXPECT_EQ(describe(parser.gga()), before);
    EXPECT_TRUE(parser.fixFlag());
}

struct AddressCase {
    std::string line;
    std::vector<std::string> expected;
};

// How the address decides what happens to a line.
TEST_F(NmeaSentenceTest, AddressSelectsTheHandling)
{
    std::string badXyz = nmeaSentence("GPXYZ,1,2");
    badXyz[badXyz.size() - 4] = '0' + (badXyz[badXyz.size() - 4] == '0');
    const AddressCase cases[] = {
        // An unsupported type with a good checksum is still a good sentence.
        {nmeaSentence("GPXYZ,1,2"), {"good sentence"}},
        {badXyz, {}},
        {nmeaSentence("PSRF150,1"), {"good sentence"}},
        // A longer address that starts with a type name is that type. The checksum is no
        // field: the first used satellite stays empty.
        {nmeaSentence("GPGSAX,A,3"), {"GSA A 3 [0,0,0,0,0,0,0,0,0,0,0,0] 0 0 0", "good sentence"}},
        // Shorter than a type name: unknown.
        {nmeaSentence("GPGS,A,3"), {"good sentence"}},
        // An empty address is none.
        {nmeaSentence(",1,2"), {}},
        // A number or a single letter is no address: not even the checksum is tested.
        {nmeaSentence("1GPGGA,1"), {}},
        {nmeaSentence("G,1"), {}},
        {"$\r\n", {}},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(handleAndTake(c.line), c.expected) << c.line;
    }
}

struct ChecksumCase {
    const char* line;
    NmeaChecksum verdict;
    bool goodSentence;  // counts for protocol detection
};

// The one checksum rule (common/nmea): a good sum or none is decoded, only a good one counts
// for detection, a wrong one is nothing; any line ending.
TEST(NmeaChecksumTest, ChecksumRules)
{
    const ChecksumCase cases[] = {
        {"$*00\r\n", NmeaChecksum::Good, false},  // no address
        {"$AB*03\r\n", NmeaChecksum::Good, true},
        {"$GPXYZ,1*15\r\n", NmeaChecksum::Wrong, false},  // sum is 0x51
        {"$GPXYZ,1*51\r\n", NmeaChecksum::Good, true},
        {"$GPXYZ,m*0D\r\n", NmeaChecksum::Good, true},
        {"$GPXYZ,m*0d\r\n", NmeaChecksum::Good, true},  // lower case counts
        {"$GPXYZ,1,2*4f\r\n", NmeaChecksum::Good, true},
        {"$AB*03\n", NmeaChecksum::Good, true},      // a bare line feed ends a line too
        {"$AB*03\r\r\n", NmeaChecksum::Good, true},  // as does CR CR LF
        {"$AB*03\r", NmeaChecksum::Good, true},      // and CR alone
        {"$AB*0\n", NmeaChecksum::Wrong, false},
        {"$AB*0G\r\n", NmeaChecksum::Wrong, false},
        {"$GPXYZ,1\r\n", NmeaChecksum::Missing, false},  // decoded, but no proof
        {"AB*03\r\n", NmeaChecksum::Wrong, false},       // no '$': no sentence at all
    };
    for (const ChecksumCase& c : cases) {
        NmeaStreamParser parser;
        static int goodSentences = 0;
        goodSentences = 0;
        parser.onGoodSentence = [](NmeaStreamParser&) {
            ++goodSentences;
        };
        parser.handleSentence(c.line);
        EXPECT_EQ(parser.lineChecksum(), c.verdict) << c.line;
        EXPECT_EQ(goodSentences, c.goodSentence ? 1 : 0) << c.line;
    }
}

// A wrong sum keeps a sentence from every record; a missing one does not.
TEST_F(NmeaSentenceTest, MissingChecksumIsDecoded)
{
    handle("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K\r\n");
    EXPECT_EQ(parser.vtg().speedKmh, 10.2);
    handle("$GPVTG,054.7,T,034.4,M,005.5,N,099.9,K*00\r\n");
    EXPECT_EQ(parser.vtg().speedKmh, 10.2);
}

// Fields are cut at ',' up to the '*'; none is shortened and there is no cap on how many.
TEST_F(NmeaSentenceTest, FieldsKeepEveryCharacter)
{
    handle(nmeaSentence("GPXYZ,ABCDEFGHIJKLMNO,x,,y"));
    const std::vector<std::string> expected = {"GPXYZ", "ABCDEFGHIJKLMNO", "x", "", "y"};
    ASSERT_EQ(parser.fields().count(), 5);
    for (size_t i = 0; i < expected.size(); ++i) {
        const int field = static_cast<int>(i);
        EXPECT_EQ(std::string(parser.fields().text(field), parser.fields().length(field)),
                  expected[i])
            << i;
    }
    std::string many = "A";
    for (int i = 1; i <= 25; ++i) {
        many += "," + std::to_string(i);
    }
    handle(nmeaSentence(many));
    EXPECT_EQ(parser.fieldCount(), 25);
    EXPECT_EQ(std::string(parser.fields().text(25), parser.fields().length(25)), "25");
    EXPECT_EQ(parser.fields().text(26), nullptr);
}

// An RTK receiver's last digits are centimetres: every digit sent is kept.
TEST_F(NmeaSentenceTest, EveryDigitOfAPositionIsKept)
{
    handle(nmeaSentence("GPGGA,123519.000,4807.03812345,N,01131.00024,E"));
    EXPECT_EQ(parser.gga().latitude, 4807.03812345);
    EXPECT_EQ(parser.gga().longitude, 1131.00024);
}

const char* const kGsaBody = "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1";

// A two-sentence cycle reports once, after the second sentence; slots of the missing third
// sentence stay zero; used satellites get status 2, strong ones 1, weak ones 0.
TEST_F(NmeaSentenceTest, GsvCycleOfTwoSentences)
{
    handle(nmeaSentence(kGsaBody));
    EXPECT_THAT(handleAndTake(nmeaSentence("GPGSV,2,1,08,01,40,083,46,02,17,308,14,04,07,344,39,05,"
                                           "77,090,00")),
                ElementsAre("good sentence"));
    EXPECT_THAT(handleAndTake(nmeaSentence("GPGSV,2,2,08,12,10,120,20,14,05,200,,24,60,030,45,"
                                           "30,01,010,16")),
                ElementsAre("GSV 2/2 in view 8 (1 40 83 46 s1) (2 17 308 14 s0) (4 7 344 39 s2) "
                            "(5 77 90 0 s2) (12 10 120 20 s2) (14 5 200 0 s0) (24 60 30 45 s2) "
                            "(30 1 10 16 s1) (0 0 0 0 s0) (0 0 0 0 s0) (0 0 0 0 s0) (0 0 0 0 s0)",
                            "good sentence"));
}

// Three sentences with eleven satellites: one report, after the third; entry 11 stays zero.
// A following satellite with elevation 0 or empty ends a sentence's list.
TEST_F(NmeaSentenceTest, GsvCycleOfThreeAndEarlyStop)
{
    handle(nmeaSentence("GPGSV,3,1,11,01,10,001,20,02,20,002,21,03,30,003,22,04,40,004,23"));
    handle(nmeaSentence("GPGSV,3,2,11,05,50,005,24,06,00,006,25,07,60,007,26,08,70,008,27"));
    EXPECT_THAT(events(), ElementsAre("good sentence", "good sentence"));
    EXPECT_THAT(handleAndTake(nmeaSentence("GPGSV,3,3,11,09,80,009,28,10,15,010,29,11,,011,30")),
                ElementsAre("GSV 3/3 in view 11 (1 10 1 20 s1) (2 20 2 21 s1) (3 30 3 22 s1) "
                            "(4 40 4 23 s1) (5 50 5 24 s1) (0 0 0 0 s0) (0 0 0 0 s0) (0 0 0 0 s0) "
                            "(9 80 9 28 s1) (10 15 10 29 s1) (0 0 0 0 s0) (0 0 0 0 s0)",
                            "good sentence"));
}

// Only the first sentence of a cycle clears the record; sentence numbers beyond 3 store
// nothing but are reported when they close the cycle.
TEST_F(NmeaSentenceTest, GsvRecordLifetime)
{
    handle(nmeaSentence("GPGSV,1,1,01,07,45,100,30"));
    handle(nmeaSentence("GPGSV,4,4,13,13,45,100,30"));
    EXPECT_EQ(events().size(), 4u);
    EXPECT_EQ(parser.gsv().satellites[0].prn, 7);
    EXPECT_EQ(parser.gsv().messageNumber, 4);
    handle(nmeaSentence("GPGSV,2,1,05,08,45,100,30"));
    EXPECT_EQ(parser.gsv().satellites[0].prn, 8);
    handle(nmeaSentence("GPGSV,2,1,05,09,45,100,"));
    EXPECT_EQ(parser.gsv().satellites[0].prn, 9);
    EXPECT_EQ(parser.gsv().satellites[0].snr, 0);
}

TEST_F(NmeaSentenceTest, OtherTypesGiveWholeRecords)
{
    const AddressCase cases[] = {
        {nmeaSentence(kGsaBody),
         {"GSA A 3 [4,5,0,9,12,0,0,24,0,0,0,0] 2.5 1.3 2.1", "good sentence"}},
        {nmeaSentence("GPRMC,225446.00,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"),
         {"fixed", "RMC 22:54:46 A 4916.45 N 12311.12 W 0.5kn 54.7deg 94-11-19 var 20.3",
          "good sentence"}},
        {nmeaSentence("GPRMC,225447.00,V,,,,,,,1911,,"),
         {"unfixed", "RMC 22:54:47 V 0 - 0 - 0kn 0deg 0-0-0 var 0", "good sentence"}},
        {nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
         {"VTG 54.7 T 34.4 M 5.5 N 10.2 K", "good sentence"}},
        {nmeaSentence("GPGLL,4916.45,S,12311.12,E,225444.5,A"),
         {"fixed", "GLL 4916.45 S 12311.12 E 22:54:44.5 A", "good sentence"}},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(handleAndTake(c.line), c.expected) << c.line;
    }
}

// Malformed numbers read as 0 and never as special values, nor as the number they begin
// with.
TEST_F(NmeaSentenceTest, MalformedNumbersReadAsZero)
{
    handle(nmeaSentence("GPVTG,nan,T,inf,M,0x1A,N,-.,K"));
    EXPECT_EQ(describe(parser.vtg()), "0 T 0 M 0 N 0 K");
    handle(nmeaSentence("GPVTG, 12.5e1x,T,-3,M,1e,N,+.5,K"));
    EXPECT_EQ(describe(parser.vtg()), "0 T -3 M 0 N 0.5 K");
}

}  // namespace
