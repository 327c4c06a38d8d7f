// Cutting NMEA lines out of the received stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea_stream_parser.h"
#include "test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class NmeaFramingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordAllNmeaEvents(parser);
        // Only the framing is of interest here.
        parser.onGga = nullptr;
        parser.onVtg = nullptr;
        parser.onGoodSentence = nullptr;
    }
    bool feed(const std::string& chunk)
    {
        parser.append(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
        return parser.process();
    }
    std::string held() const
    {
        const StreamBuffer& s = parser.streamBuffer();
        return std::string(reinterpret_cast<const char*>(s.data), static_cast<size_t>(s.count));
    }

    NmeaStreamParser parser;
    const std::string vtg = nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    const std::string gga = nmeaSentence("GPGGA,123519.000,4807.038,N,01131.000,E,1,08");
};

std::string lineEvent(const std::string& line)
{
    std::string text = "line ";
    for (char c : line) {
        text += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return text;
}

// Two sentences in one chunk: two lines, in order, each before its own decode.
TEST_F(NmeaFramingTest, TwoSentencesInOneChunk)
{
    EXPECT_TRUE(feed(gga + vtg));
    EXPECT_THAT(events(), ElementsAre(lineEvent(gga), "fixed", lineEvent(vtg)));
    EXPECT_EQ(held(), "");
}

// A sentence split anywhere, including right after its '$' and right before its line feed,
// is handled once, when its line feed arrives.
TEST_F(NmeaFramingTest, SentenceSplitAtEveryPosition)
{
    const std::string stream = "junk" + vtg;
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        NmeaStreamParser fresh;
        recordAllNmeaEvents(fresh);
        fresh.append(reinterpret_cast<const uint8_t*>(stream.data()), cut);
        fresh.process();
        fresh.append(reinterpret_cast<const uint8_t*>(stream.data()) + cut, stream.size() - cut);
        fresh.process();
        std::vector<std::string> lines;
        for (const std::string& e : events()) {
            if (e.rfind("line ", 0) == 0)
                lines.push_back(e);
        }
        EXPECT_THAT(lines, ElementsAre(lineEvent(vtg))) << "cut at " << cut;
    }
}

// A chunk that ends with the '$' of the next sentence keeps it.
TEST_F(NmeaFramingTest, ChunkEndingInDollarKeepsTheSentence)
{
    EXPECT_FALSE(feed("noise$"));
    EXPECT_EQ(held(), "$");
    EXPECT_TRUE(feed(vtg.substr(1)));
    EXPECT_THAT(events(), ElementsAre(lineEvent(vtg)));
}

// A line whose line feed is the last byte of the chunk is handled at once.
TEST_F(NmeaFramingTest, LineFeedInTheLastByteCompletesTheLine)
{
    EXPECT_TRUE(feed(vtg));
    EXPECT_THAT(events(), ElementsAre(lineEvent(vtg)));
}

// Without any '$' the buffer is reported and emptied; a partial line is kept.
TEST_F(NmeaFramingTest, BytesWithoutStartAreDiscarded)
{
    EXPECT_FALSE(feed("no sentence here"));
    EXPECT_THAT(events(), ElementsAre("no start"));
    EXPECT_EQ(held(), "");
    events().clear();
    EXPECT_FALSE(feed("xx$GPGGA,12"));
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_EQ(held(), "$GPGGA,12");
    // Fewer than four bytes are not even scanned.
    NmeaStreamParser small;
    recordAllNmeaEvents(small);
    small.append(reinterpret_cast<const uint8_t*>("abc"), 3);
    EXPECT_FALSE(small.process());
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_EQ(small.streamBuffer().count, 3);
}

// Bridges and recorders drop the CR or the LF, and one receiver family doubles the CR: such
// lines are shown with CR LF and decoded like CR LF lines.
TEST_F(NmeaFramingTest, LineEndingsWithoutOrWithTwoCarriageReturnsDecode)
{
    std::string bare = vtg;
    bare.erase(bare.size() - 2, 1);
    std::string doubled = vtg;
    doubled.insert(doubled.size() - 2, "\r");
    std::string crOnly = vtg;
    crOnly.erase(crOnly.size() - 1, 1);
    parser.onVtg = [](NmeaStreamParser&, VtgRecord) {
        events().push_back("VTG");
    };
    for (const std::string& line : {bare, doubled, crOnly}) {
        events().clear();
        EXPECT_TRUE(feed(line));
        EXPECT_THAT(events(), ElementsAre(lineEvent(vtg), "VTG")) << line;
    }
}

// A '$' that is never followed by a line end must not block the stream: once the line
// passes the longest a line may be, it is given up and later sentences get through.
TEST_F(NmeaFramingTest, EndlessLineDoesNotStallTheStream)
{
    EXPECT_FALSE(feed("$" + std::string(300, 'x')));
    EXPECT_EQ(parser.streamBuffer().count, 0);
    EXPECT_THAT(events(), ElementsAre("no start"));
    events().clear();
    EXPECT_FALSE(feed("$" + std::string(kNmeaLineLimit - 1, 'x')));
    EXPECT_EQ(parser.streamBuffer().count, static_cast<int32_t>(kNmeaLineLimit)) << "still held";
    EXPECT_TRUE(feed(vtg));
    EXPECT_THAT(events(), ElementsAre(lineEvent(vtg)));
    EXPECT_EQ(held(), "");
}

// When room is needed, a later sentence start behind the stuck one is kept.
TEST_F(NmeaFramingTest, OverflowKeepsTheLaterSentenceStart)
{
    const std::string tail = vtg.substr(0, 10);
    EXPECT_FALSE(feed("$" + std::string(3000, 'x') + tail));
    EXPECT_TRUE(feed(vtg.substr(10) + std::string(1100, 'y')));
    EXPECT_THAT(events(), ElementsAre(lineEvent(vtg), "no start"));
}

// A chunk that could never be held is dropped whole and leaves the buffer as it was.
TEST_F(NmeaFramingTest, OversizedChunkIsDropped)
{
    feed("$GPV");
    const std::string huge(4096, '$');
    parser.append(reinterpret_cast<const uint8_t*>(huge.data()), huge.size());
    EXPECT_EQ(held(), "$GPV");
}

// Bytes before a sentence start are skipped silently; junk behind the last line feed that
// holds no '$' empties the buffer with a notice.
TEST_F(NmeaFramingTest, JunkAroundSentences)
{
    EXPECT_TRUE(feed("garbage" + vtg + "tail junk"));
    EXPECT_THAT(events(), ElementsAre(lineEvent(vtg), "no start"));
    EXPECT_EQ(held(), "");
}

}  // namespace
