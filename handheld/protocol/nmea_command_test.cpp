// "$PSRF10x" input sentences: exact texts, lower-case checksum, CR LF.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nmea_stream_parser.h"

namespace {

TEST(NmeaCommandTest, BuildersGiveExactSentences)
{
    NmeaStreamParser parser;
    struct Case {
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {parser.buildPsrf100(0, 38400, 8, 1, 0), "$PSRF100,0,38400,8,1,0*3c\r\n"},
        {parser.buildPsrf100(1, 4800, 8, 1, 0), "$PSRF100,1,4800,8,1,0*0e\r\n"},
        {parser.buildPsrf101(0, 0, 0, 96000, 0, 0, 12, 4), "$PSRF101,0,0,0,96000,0,0,12,4*1f\r\n"},
        {parser.buildPsrf102(9600, 8, 1, 0), "$PSRF102,9600,8,1,0*12\r\n"},
        {parser.buildPsrf103(0, 0, 1, 1), "$PSRF103,0,0,1,1*25\r\n"},
        {parser.buildPsrf104(1, 2, 3, 4, 5, 6, 7, -8), "$PSRF104,1,2,3,4,5,6,7,-8*07\r\n"},
        {parser.buildPsrf104(INT32_MIN, INT32_MAX, 0, 0, 0, 0, 0, INT16_MIN),
         "$PSRF104,-2147483648,2147483647,0,0,0,0,0,-32768*25\r\n"},
        {parser.buildPsrf105(1), "$PSRF105,1*3e\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}

// 8-bit fields print 0 to 255: a wider value cannot get through the parameter type.
TEST(NmeaCommandTest, EightBitFieldsPrintUnsigned)
{
    NmeaStreamParser parser;
    EXPECT_STREQ(parser.buildPsrf103(255, 0, static_cast<uint8_t>(300), 1),
                 "$PSRF103,255,0,44,1*16\r\n");
}

// Every build overwrites the one command area.
TEST(NmeaCommandTest, BuildsShareOneArea)
{
    NmeaStreamParser parser;
    const char* first = parser.buildPsrf105(1);
    const char* second = parser.buildPsrf105(0);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "$PSRF105,0*3f\r\n");
}

TEST(NmeaCommandTest, ChecksumCompletionRefusesWhatItCannotComplete)
{
    char room[16] = "$PSRF105,1*";
    EXPECT_TRUE(nmeaCommandChecksum(room, sizeof room));
    EXPECT_STREQ(room, "$PSRF105,1*3e\r\n");

    char tight[15] = "$PSRF105,1*";  // no room for the NUL after CR LF
    EXPECT_FALSE(nmeaCommandChecksum(tight, sizeof tight));
    EXPECT_STREQ(tight, "$PSRF105,1*");

    char noStar[16] = "$PSRF105,1";
    EXPECT_FALSE(nmeaCommandChecksum(noStar, sizeof noStar));

    char unterminated[4] = {'$', 'A', 'B', '*'};
    EXPECT_FALSE(nmeaCommandChecksum(unterminated, sizeof unterminated));
}

}  // namespace
