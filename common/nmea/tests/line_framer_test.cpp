#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_framer.h"

namespace {

// Every event of a stream fed in chunks of `chunk` bytes: "L:<text>" for a line, "T", "B" and
// "C" for the others.
std::vector<std::string> framed(const std::string& stream, size_t chunk)
{
    NmeaLineFramer framer;
    std::vector<std::string> events;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t at = 0; at < stream.size();) {
        const size_t n = stream.size() - at < chunk ? stream.size() - at : chunk;
        size_t done = 0;
        while (done < n) {
            NmeaFrameEvent event;
            const size_t took = framer.take(bytes + at + done, n - done, event);
            EXPECT_GT(took, 0u);
            if (took == 0)
                return events;
            done += took;
            switch (event) {
            case NmeaFrameEvent::Line:
                EXPECT_EQ(std::string(framer.line()).substr(framer.lineLength()), "\r\n");
                events.push_back("L:" + std::string(framer.line(), framer.lineLength()));
                break;
            case NmeaFrameEvent::TooLong:
                events.push_back("T");
                break;
            case NmeaFrameEvent::Binary:
                events.push_back("B");
                break;
            case NmeaFrameEvent::Cut:
                events.push_back("C");
                break;
            case NmeaFrameEvent::None:
                break;
            }
        }
        at += n;
    }
    return events;
}

struct FramingCase {
    const char* name;
    std::string stream;
    std::vector<std::string> events;
};

const std::string kLongest = "$" + std::string(kNmeaLineLimit - 1, 'A');

const std::vector<FramingCase> kCases = {
    {"CR LF", "$GPGGA,1*00\r\n$GPRMC\r\n", {"L:$GPGGA,1*00", "L:$GPRMC"}},
    {"bare LF", "$A\n$B\n", {"L:$A", "L:$B"}},
    {"bare CR", "$A\r$B\r", {"L:$A", "L:$B"}},
    {"CR CR LF", "$A\r\r\n$B\r\r\n", {"L:$A", "L:$B"}},
    {"mixed endings", "$A\r\n$B\n$C\r$D\r\r\n", {"L:$A", "L:$B", "L:$C", "L:$D"}},
    {"noise before and between", "xx\r\n$A\r\n junk $B\r\n", {"L:$A", "L:$B"}},
    {"encapsulated start", "!AIVDM,1\r\n", {"L:!AIVDM,1"}},
    {"no end yet", "$A\r\n$B,1,2", {"L:$A"}},
    {"longest line", kLongest + "\r\n", {"L:" + kLongest}},
    {"one character too long", kLongest + "A\r\n$B\r\n", {"T", "L:$B"}},
    {"far too long, then resync", kLongest + std::string(500, 'x') + "\r\n$B\r\n", {"T", "L:$B"}},
    {"a start inside a line", "$GPZDA,0813$GPZDA,1*00\r\n", {"C", "L:$GPZDA,1*00"}},
    {"a high byte", "$A,\x80,1\r\n$B\r\n", {"B", "L:$B"}},
    {"a NUL", std::string("$A,\0,1\r\n$B\r\n", 12), {"B", "L:$B"}},
    {"a tab is text", "$A,\t1\r\n", {"L:$A,\t1"}},
    {"start alone", "$\r\n", {"L:$"}},
};

TEST(NmeaLineFramer, CutsLinesWhateverTheEndingAndChunking)
{
    for (const FramingCase& c : kCases) {
        for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}})
            EXPECT_EQ(framed(c.stream, chunk), c.events) << c.name << ", chunks of " << chunk;
    }
}

// The framer reads eight bytes at a time: a byte that ends or breaks a line must be found
// wherever it falls in the word, and a tab, which is text, must not stop the line.
TEST(NmeaLineFramer, EveryStopByteAtEveryPlace)
{
    struct Stop {
        char byte;
        std::vector<std::string> events;  // for "$" + n * 'A' + byte + "B\r\n"
    };
    for (size_t n = 0; n < 20; ++n) {
        const std::string head = "$" + std::string(n, 'A');
        const std::vector<Stop> stops = {
            {'\t', {"L:" + head + "\tB"}},
            {'\r', {"L:" + head}},
            {'\n', {"L:" + head}},
            {'$', {"C", "L:$B"}},
            {'!', {"C", "L:!B"}},
            {'\x7f', {"B"}},
            {'\x01', {"B"}},
            {'\x1f', {"B"}},
            {static_cast<char>(0x80), {"B"}},
            {static_cast<char>(0xFF), {"B"}},
            {' ', {"L:" + head + " B"}},
            {'~', {"L:" + head + "~B"}},
        };
        for (const Stop& stop : stops) {
            const std::string stream = head + stop.byte + "B\r\n";
            EXPECT_EQ(framed(stream, 4096), stop.events)
                << n << " characters, then byte " << static_cast<int>(stop.byte & 0xFF);
        }
    }
}

TEST(NmeaLineFramer, TakesOnlyUpToTheEvent)
{
    NmeaLineFramer framer;
    const std::string stream = "$A\r\n$B\r\n";
    NmeaFrameEvent event;
    const size_t took =
        framer.take(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), event);
    EXPECT_EQ(event, NmeaFrameEvent::Line);
    EXPECT_EQ(took, 3u);  // "$A" and its CR
    EXPECT_EQ(framer.lineEnding(), '\r');
    EXPECT_FALSE(framer.inLine());
}

TEST(NmeaLineFramer, HoldsThePartialLine)
{
    NmeaLineFramer framer;
    NmeaFrameEvent event;
    const uint8_t part[] = {'$', 'G', 'P'};
    EXPECT_EQ(framer.take(part, sizeof part, event), sizeof part);
    EXPECT_EQ(event, NmeaFrameEvent::None);
    EXPECT_TRUE(framer.inLine());
    EXPECT_EQ(framer.heldLength(), 3u);
    framer.reset();
    EXPECT_FALSE(framer.inLine());
    const uint8_t end[] = {'A', '\r'};
    framer.take(end, sizeof end, event);
    EXPECT_EQ(event, NmeaFrameEvent::None);  // the rest of a forgotten line is noise
}

}  // namespace
