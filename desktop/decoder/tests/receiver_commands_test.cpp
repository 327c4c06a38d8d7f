// The restart sentences sent to SiRF and MediaTek receivers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nmea_decoder.h"
#include "receiver_commands.h"

namespace {

NavInitRequest panelRequest(int8_t mode)
{
    return NavInitRequest{0, 0, 0, 96250, 0, 0, 12, mode};
}

struct CommandCase {
    uint8_t mode;
    const char* text;
};

TEST(NavInitTest, ComposesTheSirfSentenceForEachRestartMode)
{
    const std::vector<CommandCase> cases = {
        {1, "$PSRF101,0,0,0,96250,0,0,12,1*1D\r\n"},
        {2, "$PSRF101,0,0,0,96250,0,0,12,2*1E\r\n"},
        {4, "$PSRF101,0,0,0,96250,0,0,12,4*18\r\n"},
        {8, "$PSRF101,0,0,0,96250,0,0,12,8*14\r\n"},
    };
    NmeaDecoder decoder;
    for (const CommandCase& c : cases) {
        const char* text = decoder.buildNavInit(panelRequest(static_cast<int8_t>(c.mode)));
        EXPECT_EQ(text, decoder.commandBuffer);
        EXPECT_STREQ(decoder.commandBuffer, c.text) << "mode " << int(c.mode);
    }
}

TEST(NavInitTest, WritesNegativeMembersWithTheirSign)
{
    NmeaDecoder decoder;
    const NavInitRequest request{-2682502, 4305818, -3876542, -96250, 345600, -1, 12, 4};
    ASSERT_NE(decoder.buildNavInit(request), nullptr);
    const std::string text = decoder.commandBuffer;
    EXPECT_EQ(text.substr(0, text.size() - 4),
              "$PSRF101,-2682502,4305818,-3876542,-96250,345600,-1,12,4*");
}

TEST(RestartTest, ComposesTheMediaTekSentenceForEachRestartMode)
{
    const std::vector<CommandCase> cases = {
        {1, "$PMTK101*32\r\n"},
        {2, "$PMTK102*31\r\n"},
        {4, "$PMTK103*30\r\n"},
        {8, "$PMTK104*37\r\n"},
    };
    NmeaDecoder decoder;
    for (const CommandCase& c : cases) {
        EXPECT_EQ(decoder.buildRestart(&c.mode), decoder.commandBuffer);
        EXPECT_STREQ(decoder.commandBuffer, c.text) << "mode " << int(c.mode);
    }
    EXPECT_EQ(std::strlen(decoder.commandBuffer), 13u);
}

// Modes without a sentence (0 when the panel has nothing selected) compose nothing, and
// the previous command must not stay behind to be sent again.
TEST(RestartTest, ModesWithoutASentenceLeaveNothingToSend)
{
    for (uint8_t mode : {0, 3, 5, 16, 255}) {
        NmeaDecoder decoder;
        const uint8_t hot = 1;
        decoder.buildRestart(&hot);
        EXPECT_EQ(decoder.buildRestart(&mode), nullptr) << int(mode);
        EXPECT_STREQ(decoder.commandBuffer, "") << int(mode);

        decoder.buildRestart(&hot);
        EXPECT_EQ(decoder.buildNavInit(panelRequest(static_cast<int8_t>(mode))), nullptr)
            << int(mode);
        EXPECT_STREQ(decoder.commandBuffer, "") << int(mode);
    }
    NmeaDecoder decoder;
    EXPECT_EQ(decoder.buildRestart(nullptr), nullptr);
}

struct ChecksumCase {
    const char* text;
    size_t capacity;
    bool appended;
    const char* result;
};

// Both the leading "$" and the closing "*" are required, no other "*", and the result must
// fit.
TEST(AppendChecksumTest, AppendsUpperCaseHexAndCrLf)
{
    const std::vector<ChecksumCase> cases = {
        {"$PMTK101*", 32, true, "$PMTK101*32\r\n"},
        {"$PSRF100,1,9600,8,1,0*", 64, true, "$PSRF100,1,9600,8,1,0*0D\r\n"},
        {"$*", 8, true, "$*00\r\n"},
        {"$PMTK101*", 14, true, "$PMTK101*32\r\n"},
        {"$PMTK101*", 13, false, "$PMTK101*"},
        {"PMTK101", 32, false, "PMTK101"},
        {"$PMTK101", 32, false, "$PMTK101"},
        {"PMTK101*", 32, false, "PMTK101*"},
        {"$", 32, false, "$"},
        {"$PMTK*101*", 32, false, "$PMTK*101*"},  // a '*' inside ends the sentence early
        {"", 32, false, ""},
    };
    for (const ChecksumCase& c : cases) {
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.text);
        EXPECT_EQ(appendChecksum(buffer, c.capacity), c.appended) << c.text;
        EXPECT_STREQ(buffer, c.result) << c.text;
        EXPECT_EQ(buffer[c.capacity], '#') << c.text << ": wrote past the capacity";
    }
}

}  // namespace
