// Cutting SiRF frames out of the received stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sirf_stream_parser.h"
#include "test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        appendBytes(all, part);
    }
    return all;
}

// Message 3 is decoded by nobody, so a good frame of it shows only as "good frame".
const Bytes kUnknownFrame = sirfFrame({3, 1, 2, 3});
const Bytes kNoise = bytesOf("noise bytes here");

struct FramingCase {
    const char* name;
    Bytes stream;
    bool processResult;
    std::vector<std::string> expected;
    int32_t heldAfter;
};

// One chunk each: what is reported, what process returns and what stays in the buffer.
TEST(SirfFramingTest, FramingTable)
{
    Bytes badEnd = kUnknownFrame;
    badEnd.back() = 0xB4;
    const FramingCase cases[] = {
        {"plain frame", kUnknownFrame, true, {"good frame"}, 0},
        {"noise only", kNoise, false, {"no sync"}, 0},
        {"noise before a frame", concat({kNoise, kUnknownFrame}), true, {"good frame"}, 0},
        {"two frames",
         concat({kUnknownFrame, kUnknownFrame}),
         true,
         {"good frame", "good frame"},
         0},
        // No payload and checksum 0: a good frame with no message in it.
        {"length 0",
         concat({{0xA0, 0xA2, 0, 0, 0, 0, 0xB0, 0xB3}, {0x11, 0x22}}),
         true,
         {"good frame"},
         2},
        // A wrong end pair: the start was false; hunting goes on right behind it.
        {"bad end pair", badEnd, false, {"no sync"}, 0},
        {"bad end pair, then a frame", concat({badEnd, kUnknownFrame}), true, {"good frame"}, 0},
        // A checksum is 15 bits: one with its high bit set never matches, but the end pair did.
        {"checksum high bit", sirfFrame({3, 1, 2, 3}, 0x8009), true, {}, 0},
        {"wrong checksum, then a frame",
         concat({sirfFrame({3, 1}, 5), kUnknownFrame}),
         true,
         {"good frame"},
         0},
        // A length that could never be held is no frame start.
        {"length beyond the buffer",
         concat({{0xA0, 0xA2, 0x0F, 0xF8}, kUnknownFrame}),
         true,
         {"good frame"},
         0},
        {"longest holdable length waits",
         {0xA0, 0xA2, 0x0F, 0xF7, 3, 0, 0, 0, 0, 0, 0, 0},
         false,
         {},
         12},
        // A possible start in the last bytes is kept for the next chunk.
        {"start pair in the last 9 bytes",
         concat({kNoise, {0xA0, 0xA2, 0x00, 0x04, 3}}),
         false,
         {},
         5},
        {"lone 0xA0 in the last byte", concat({kNoise, {0xA0}}), false, {}, 1},
        {"0xA0 without its partner", concat({kNoise, {0xA0, 0x00}}), false, {"no sync"}, 0},
    };
    for (const FramingCase& c : cases) {
        SirfStreamParser parser;
        recordAllSirfEvents(parser);
        parser.append(c.stream.data(), c.stream.size());
        EXPECT_EQ(parser.process(), c.processResult) << c.name;
        EXPECT_EQ(events(), c.expected) << c.name;
        EXPECT_EQ(parser.streamBuffer().count, c.heldAfter) << c.name;
    }
}

// Sums above 0x7FFF are reduced to their low 15 bits.
TEST(SirfFramingTest, ChecksumKeepsLowFifteenBits)
{
    Bytes payload(200, 0xFF);
    payload[0] = 3;
    uint32_t sum = 0;
    for (uint8_t b : payload)
        sum += b;
    ASSERT_GT(sum, 0x7FFFu);
    SirfStreamParser parser;
    recordAllSirfEvents(parser);
    const Bytes frame = sirfFrame(payload, static_cast<uint16_t>(sum & 0x7FFF));
    parser.append(frame.data(), frame.size());
    EXPECT_TRUE(parser.process());
    EXPECT_THAT(events(), ElementsAre("good frame"));
}

// A false start pair whose claimed length covers a real frame does not cost that frame.
TEST(SirfFramingTest, FalseStartDoesNotSwallowARealFrame)
{
    const Bytes falseStart = {0xA0, 0xA2, 0x00, 0x10};
    const Bytes stream = concat({falseStart, kUnknownFrame, Bytes(12, 0x55)});
    SirfStreamParser parser;
    recordAllSirfEvents(parser);
    parser.append(stream.data(), stream.size());
    EXPECT_TRUE(parser.process());
    EXPECT_EQ(events().front(), "good frame");
}

// A frame split anywhere is handled once, when its last byte arrives.
TEST(SirfFramingTest, FrameSplitAtEveryPosition)
{
    const Bytes stream = concat({kNoise, kUnknownFrame});
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        SirfStreamParser parser;
        recordAllSirfEvents(parser);
        parser.append(stream.data(), cut);
        parser.process();
        parser.append(stream.data() + cut, stream.size() - cut);
        parser.process();
        std::vector<std::string> frames;
        for (const std::string& e : events()) {
            if (e == "good frame")
                frames.push_back(e);
        }
        EXPECT_EQ(frames.size(), 1u) << "cut at " << cut;
    }
}

// A frame start that can never complete does not block what follows once room is needed.
TEST(SirfFramingTest, StuckFrameStartIsGivenUpWhenRoomIsNeeded)
{
    SirfStreamParser parser;
    recordAllSirfEvents(parser);
    const Bytes start = concat({{0xA0, 0xA2, 0x0F, 0xF0}, Bytes(3000, 0x11)});
    parser.append(start.data(), start.size());
    EXPECT_FALSE(parser.process());
    const Bytes later = concat({Bytes(1200, 0x22), kUnknownFrame});
    parser.append(later.data(), later.size());
    EXPECT_TRUE(parser.process());
    EXPECT_THAT(events(), ElementsAre("good frame"));
    EXPECT_EQ(parser.streamBuffer().count, 0);
}

}  // namespace
