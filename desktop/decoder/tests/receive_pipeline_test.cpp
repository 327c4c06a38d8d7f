// Feeding, line assembly, checksum test and dispatch by address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hook_recorder.h"
#include "nmea_checksum.h"
#include "nmea_decoder.h"

namespace {

using Lines = std::vector<std::string>;

// The ring keeps one slot free, so a full ring holds 2047 bytes; what does not fit is
// dropped from the end of the chunk.
TEST(ReceiveRingTest, HoldsAtMost2047BytesAndDropsTheRestOfTheChunk)
{
    NmeaDecoder decoder;
    std::vector<uint8_t> chunk(2048);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<uint8_t>(i * 7);
    EXPECT_FALSE(decoder.feed(chunk.data(), 2048));

    size_t taken = 0;
    bool inOrder = true;
    while (!decoder.ReceiveRing.isEmpty()) {
        inOrder = inOrder && decoder.ReceiveRing.take() == chunk[taken];
        ++taken;
    }
    EXPECT_EQ(taken, 2047u);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(decoder.ReceiveRing.take(), 0) << "an empty ring gives 0";
}

TEST(ReceiveRingTest, WrapsAroundAfterBeingDrained)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    decoder.logBadChecksum = true;
    const std::string line = "$PXYZ," + std::string(120, 'w') + "\r\n";
    std::string burst;
    while (burst.size() + line.size() <= 2047)
        burst += line;
    size_t fed = 0;
    for (int round = 0; round < 5; ++round) {
        EXPECT_TRUE(feedText(decoder, burst)) << "round " << round;
        EXPECT_TRUE(decoder.poll());
        fed += burst.size() / line.size();
    }
    EXPECT_EQ(recorder.sentences.size(), fed);
    EXPECT_EQ(recorder.sentences.back(), line);
}

struct LineCase {
    const char* name;
    std::string input;
    Lines lines;                  // what reaches onSentence
    std::vector<int32_t> errors;  // the lineError each abandoned line leaves
};

std::string repeated(size_t count, char c)
{
    return std::string(count, c);
}

// The lineError of each abandoned line, seen by feeding one byte at a time: it is set when
// the line is given up and cleared by the next complete line.
std::vector<int32_t> lineErrorsOf(const std::string& input)
{
    NmeaDecoder decoder;
    decoder.logBadChecksum = true;
    std::vector<int32_t> errors;
    int32_t last = kLineErrorNone;
    for (char c : input) {
        feedText(decoder, std::string(1, c));
        decoder.poll();
        if (decoder.lineError != kLineErrorNone && decoder.lineError != last)
            errors.push_back(decoder.lineError);
        last = decoder.lineError;
    }
    return errors;
}

// How bytes become lines: a line runs from "$" to CR or LF, at most 199 bytes with its CR
// LF; whether the receiver sent CR LF, a bare LF, a bare CR or CR CR LF, the line is handed
// on ending in one CR LF. A byte with the top bit set abandons it; a "$" starts afresh.
TEST(LineBuildingTest, CutsLinesByTheseRules)
{
    const std::string line199 = "$" + repeated(196, 'a') + "\r\n";
    const std::vector<LineCase> cases = {
        {"noise before the first $ is skipped", "garbage\r\n,*12$A,1\r\n", {"$A,1\r\n"}, {}},
        {"a bare LF ends a line, which gets its CR", "$A,1\n2\r\n", {"$A,1\r\n"}, {}},
        {"CR CR LF ends a line with one CR", "$A,1\r\r\n$B\r\r\r\n", {"$A,1\r\n", "$B\r\n"}, {}},
        {"bare LF lines back to back", "$A\n$B\n", {"$A\r\n", "$B\r\n"}, {}},
        {"a bare LF line of 198 bytes fits with its CR",
         "$" + repeated(196, 'a') + "\n",
         {"$" + repeated(196, 'a') + "\r\n"},
         {}},
        {"a bare LF line that would pass 199 bytes with its CR is too long",
         "$" + repeated(197, 'a') + "\n$C\n",
         {"$C\r\n"},
         {2}},
        {"a lone CR ends a line like LF", "$A\r1\r\n", {"$A\r\n"}, {}},
        {"lines ended by CR alone", "$A\r$B\r", {"$A\r\n", "$B\r\n"}, {}},
        {"LF CR ends a line at the LF; the CR is noise", "$A\n\r1\r\n", {"$A\r\n"}, {}},
        {"a $ inside a line starts a new one", "$A$B\r\n", {"$B\r\n"}, {}},
        {"a NUL abandons the line", std::string("$A\0B\r\n$C\r\n", 10), {"$C\r\n"}, {1}},
        {"199 bytes ending in CR LF is complete", line199, {line199}, {}},
        {"a 199th byte that is not the LF abandons the line",
         "$" + repeated(198, 'b') + "\r\n$C\r\n",
         {"$C\r\n"},
         {2}},
        {"a CR as 199th byte abandons it too, and its LF is skipped",
         "$" + repeated(197, 'b') + "\r\n$D\r\n",
         {"$D\r\n"},
         {2}},
        {"a byte 0xB0 abandons the line, bytes up to the next $ are skipped",
         "$GPGGA,12\xB0"
         "3,\r\n$E\r\n",
         {"$E\r\n"},
         {1}},
        {"0x80 counts as a top-bit byte", "$F\x80\r\n", {}, {1}},
        {"a top-bit byte outside a line is just noise", "\xFF\xB0$G\r\n", {"$G\r\n"}, {}},
        {"two lines back to back", "$H,1\r\n$I,2\r\n", {"$H,1\r\n", "$I,2\r\n"}, {}},
        {"an empty line $ CR LF", "$\r\n", {"$\r\n"}, {}},
    };
    for (const LineCase& c : cases) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        decoder.logBadChecksum = true;
        ASSERT_TRUE(feedText(decoder, c.input)) << c.name;
        EXPECT_EQ(decoder.poll(), !c.lines.empty()) << c.name;
        EXPECT_EQ(recorder.sentences, c.lines) << c.name;
        EXPECT_EQ(lineErrorsOf(c.input), c.errors) << c.name;
        EXPECT_FALSE(decoder.inSentence) << c.name;
    }
}

// The ring is drained in chunks; a line cut anywhere is finished by a later poll, or by
// its CR already when the cut falls between CR and LF.
TEST(LineBuildingTest, PartialLineIsCompletedByTheNextPoll)
{
    const std::string line = nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A");
    for (size_t cut = 0; cut < line.size(); ++cut) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        const bool endArrived = cut == line.size() - 1;
        feedText(decoder, line.substr(0, cut));
        EXPECT_EQ(decoder.poll(), endArrived) << "cut " << cut;
        EXPECT_EQ(decoder.inSentence, cut > 0 && !endArrived) << "cut " << cut;
        feedText(decoder, line.substr(cut));
        EXPECT_EQ(decoder.poll(), !endArrived) << "cut " << cut;
        EXPECT_EQ(recorder.sentences, Lines{line}) << "cut " << cut;
        EXPECT_EQ(recorder.vtgs.size(), 1u) << "cut " << cut;
        EXPECT_EQ(decoder.lineError, 0) << "cut " << cut;
    }
}

TEST(PollTest, ReportsWhetherAnyCompleteLineWasTaken)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    EXPECT_FALSE(decoder.poll()) << "empty ring";
    feedText(decoder, "no dollar here\r\n");
    EXPECT_FALSE(decoder.poll()) << "noise only";
    feedText(decoder, "$GPZZZ,1*00\r\n");
    EXPECT_TRUE(decoder.poll()) << "a line with a bad sum still counts";
    EXPECT_EQ(recorder.calls, Lines{"onLine"});
}

// A reader that refills the ring while the UI thread polls must not keep the poll going:
// one poll takes only what the ring held when it began, the rest waits for the next poll.
int gRefeedsLeft = 0;
int gLinesTaken = 0;
void refeedOnLine(NmeaDecoder* decoder)
{
    ++gLinesTaken;
    if (gRefeedsLeft-- > 0) {
        const std::string more = nmeaSentence("GPZDA,201530.00,04,07,2002,00,00");
        decoder->feed(reinterpret_cast<const uint8_t*>(more.data()),
                      static_cast<uint32_t>(more.size()));
    }
}

TEST(PollTest, TakesOnlyWhatTheRingHeldWhenItBegan)
{
    NmeaDecoder decoder;
    decoder.onLine = refeedOnLine;
    gRefeedsLeft = 1000;
    gLinesTaken = 0;
    feedText(decoder, nmeaSentence("GPZDA,201530.00,04,07,2002,00,00"));
    EXPECT_TRUE(decoder.poll());
    EXPECT_EQ(gLinesTaken, 1) << "the line fed during the poll waits";
    EXPECT_FALSE(decoder.ReceiveRing.isEmpty());
    EXPECT_TRUE(decoder.poll());
    EXPECT_EQ(gLinesTaken, 2);
    gRefeedsLeft = 0;
    EXPECT_TRUE(decoder.poll());
    EXPECT_EQ(gLinesTaken, 3);
    EXPECT_TRUE(decoder.ReceiveRing.isEmpty());
}

struct ChecksumCase {
    const char* name;
    std::string line;
    bool valid;
};

std::string lowerCased(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

TEST(ChecksumTest, ComparesTheSumOfTheCharactersBetweenDollarAndStar)
{
    const std::string rmc = nmeaSentence("GPRMC,123520,A,4807.038,N");
    ASSERT_NE(rmc.substr(rmc.size() - 4, 2).find_first_of("ABCDEF"), std::string::npos)
        << "this case needs a sum with a letter: " << rmc;
    const std::vector<ChecksumCase> cases = {
        {"correct sum", nmeaSentence("GPGGA,1"), true},
        {"correct sum with a letter", rmc, true},
        {"lower-case hex digit",
         rmc.substr(0, rmc.size() - 4) + lowerCased(rmc.substr(rmc.size() - 4)), true},
        {"lower-case wrong sum", "$GPGGA,1*4c\r\n", false},
        {"wrong sum", "$GPGGA,1*4C\r\n", false},
        {"no star", "$GPGGA,1\r\n", false},
        {"star in the wrong place", "$GPGGA,1*4\r\n", false},
        {"not starting with $", "GPGGA,1*4B\r\n", false},
        {"nothing between $ and *", "$*00\r\n", true},
        {"shorter than 6 characters", "$*0\r\n", false},
        {"empty", "", false},
    };
    for (const ChecksumCase& c : cases)
        EXPECT_EQ(checksumValid(c.line.c_str()), c.valid) << c.name << ": " << c.line;
}

// A line with a wrong sum never reaches the parsers; with logBadChecksum it still reaches
// onSentence (the log), marked Wrong. onLine sees every complete line.
TEST(ChecksumTest, BadLinesAreNeverDispatched)
{
    const std::string good = nmeaSentence("GPVTG,1,T,,M,,N,,K");
    const std::string bad = "$GPVTG,2,T,,M,,N,,K*00\r\n";
    for (bool accept : {false, true}) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        decoder.logBadChecksum = accept;
        feedText(decoder, good + bad);
        EXPECT_TRUE(decoder.poll());
        const Lines expected = accept
                                   ? Lines{"onLine", "onSentence", "onVtg", "onLine", "onSentence"}
                                   : Lines{"onLine", "onSentence", "onVtg", "onLine"};
        EXPECT_EQ(recorder.calls, expected) << "accept " << accept;
        EXPECT_EQ(decoder.VtgData.trueCourse, 1.0);
        EXPECT_EQ(decoder.lineChecksum(), NmeaChecksum::Wrong);
    }
}

// What reaches the speed readout: a good sum or none, never a wrong or damaged one.
TEST(ChecksumTest, OnlyWrongSumsAreKeptFromTheParsers)
{
    struct VerdictCase {
        const char* name;
        std::string line;
        NmeaChecksum verdict;
    };
    const std::string good = nmeaSentence("GPVTG,1,T,,M,,N,5.9,K");
    const std::string sum = good.substr(good.size() - 4);
    const std::vector<VerdictCase> cases = {
        {"good", good, NmeaChecksum::Good},
        {"lower-case good", good.substr(0, good.size() - 4) + lowerCased(sum), NmeaChecksum::Good},
        {"missing", "$GPVTG,1,T,,M,,N,5.9,K\r\n", NmeaChecksum::Missing},
        {"wrong", "$GPVTG,1,T,,M,,N,5.9,K*00\r\n", NmeaChecksum::Wrong},
        {"digits lost", "$GPVTG,1,T,,M,,N,5.9,K*\r\n", NmeaChecksum::Wrong},
    };
    for (const VerdictCase& c : cases) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        decoder.logBadChecksum = true;
        feedText(decoder, c.line);
        decoder.poll();
        EXPECT_EQ(decoder.lineChecksum(), c.verdict) << c.name;
        EXPECT_EQ(recorder.vtgs.size(), c.verdict == NmeaChecksum::Wrong ? 0u : 1u) << c.name;
        EXPECT_EQ(recorder.sentences.size(), 1u) << c.name << ": the log still shows it";
    }
}

struct DispatchCase {
    std::string body;
    Lines calls;  // after onLine and onSentence
};

// Only the address prefix is compared, in a fixed order; the first match wins.
TEST(DispatchTest, MatchesTheAddressPrefixOnly)
{
    const std::vector<DispatchCase> cases = {
        {"GPGGA,,,,,,1", {"onGga"}},
        {"GPGGAX,,,,,,0", {"onGga"}},
        {"GPGLL", {}},
        {"GPGSA", {"onGsa"}},
        {"GPGSV,1,1,00", {"onGsv"}},
        {"GPRMC,000001,V", {"onRmc"}},
        {"GPVTG", {"onVtg"}},
        {"GPMSS", {}},
        {"GPZDA", {"onZda"}},
        {"PSRF150,1", {}},
        {"PSRF1501", {}},
        {"ZRQ,7", {}},
        {"ZRQ7", {}},
        {"PSRF15", {}},
        {"GPGG,1", {}},
        {"gpgga,1", {}},
        {"GLGSV,1,1,00", {}},
        {"GPTXT,01,01,02,hello", {}},
    };
    for (const DispatchCase& c : cases) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        feedText(decoder, nmeaSentence(c.body));
        decoder.poll();
        Lines expected{"onLine", "onSentence"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(recorder.calls, expected) << c.body;
    }
}

// The sentences without a hook of their own are matched by the same prefixes (GLL from any
// talker, MSS from GPS equipment only): their records are stored, and a near miss stores
// nothing.
TEST(DispatchTest, SentencesWithoutAHookStoreTheirRecord)
{
    struct Case {
        std::string body;
        double gllLatitude;
        uint8_t mssStrength;
        uint8_t okToSend;
        bool proprietary;
    };
    const std::vector<Case> cases = {
        {"GPGLL,4916.45,N", 4916.45, 0, 0, false},
        {"GPGL,4916.45,N", 0.0, 0, 0, false},
        {"GBGLL,4916.45,N", 4916.45, 0, 0, false},
        {"GPMSS,55,27", 0.0, 55, 0, false},
        {"GLMSS,55,27", 0.0, 0, 0, false},
        {"GNMSS,55,27", 0.0, 0, 0, false},
        {"PSRF150,1", 0.0, 0, 1, false},
        {"PSRF15,1", 0.0, 0, 0, false},
        {"ZRQ,7", 0.0, 0, 0, true},
        {"ZRQ7", 0.0, 0, 0, false},
    };
    for (const Case& c : cases) {
        NmeaDecoder decoder;
        feedText(decoder, nmeaSentence(c.body));
        decoder.poll();
        EXPECT_EQ(decoder.GllData.latitude, c.gllLatitude) << c.body;
        EXPECT_EQ(decoder.MssData.signalStrength, c.mssStrength) << c.body;
        EXPECT_EQ(decoder.okToSend, c.okToSend) << c.body;
        EXPECT_EQ(decoder.proprietaryText[0] != '\0', c.proprietary) << c.body;
    }
}

// A decoder without any hook decodes all the same.
TEST(DispatchTest, NullHooksAreSkipped)
{
    NmeaDecoder decoder;
    feedText(decoder, nmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08") +
                          nmeaSentence("GPRMC,123520,V") + nmeaSentence("ZRQ,3,x") + "$A\xB0");
    EXPECT_TRUE(decoder.poll());
    EXPECT_EQ(decoder.GgaData.latitude, 4807.038);
    EXPECT_EQ(decoder.RmcData.status, 'V');
    EXPECT_STREQ(decoder.proprietaryText, nmeaSentence("ZRQ,3,x").c_str());
    EXPECT_EQ(decoder.lineError, 1);
}

}  // namespace
