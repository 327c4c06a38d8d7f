// Input message frames: exact bytes, device-to-wire order, checksum, and the parser's view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sirf_stream_parser.h"
#include "test_support.h"

using ::testing::ElementsAreArray;

namespace {

using Bytes = std::vector<uint8_t>;

template <size_t N>
Bytes asBytes(const uint8_t (&frame)[N])
{
    return Bytes(frame, frame + N);
}

// Channels 12 and reset configuration 4, all else zero: checksum 0x80 + 12 + 4.
TEST(SirfInputMessageTest, InitializeDataSourceChecksum)
{
    uint8_t frame[kInitializeDataSourceFrameSize] = {};
    frame[InitializeDataSourceField::channels] = 12;
    frame[InitializeDataSourceField::resetConfiguration] = 4;
    EXPECT_EQ(SirfStreamParser::buildInitializeDataSource(frame), 33u);
    Bytes expected = {0xA0, 0xA2, 0x00, 0x19, 0x80};
    expected.resize(4 + 23, 0);
    expected.insert(expected.end(), {12, 4, 0x00, 0x90, 0xB0, 0xB3});
    EXPECT_EQ(asBytes(frame), expected);
}

// The values the Initialize page sends: every multi-byte field goes out big-endian, the time
// of week in hundredths of a second.
TEST(SirfInputMessageTest, InitializeDataSourceFieldsGoOutBigEndian)
{
    uint8_t frame[kInitializeDataSourceFrameSize] = {};
    putDeviceOrder32(frame + InitializeDataSourceField::x, static_cast<uint32_t>(-2));
    putDeviceOrder32(frame + InitializeDataSourceField::clockDrift, 96000);
    putDeviceOrder32(frame + InitializeDataSourceField::timeOfWeek, 1000);
    putDeviceOrder16(frame + InitializeDataSourceField::week, 0x0102);
    frame[InitializeDataSourceField::channels] = 12;
    frame[InitializeDataSourceField::resetConfiguration] = 4 + 0x10 + 0x20;
    SirfStreamParser::buildInitializeDataSource(frame);
    EXPECT_THAT(Bytes(frame + 5, frame + 9), ElementsAreArray({0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_THAT(Bytes(frame + 17, frame + 21), ElementsAreArray({0x00, 0x01, 0x77, 0x00}));
    EXPECT_THAT(Bytes(frame + 21, frame + 25), ElementsAreArray({0x00, 0x01, 0x86, 0xA0}));
    EXPECT_THAT(Bytes(frame + 25, frame + 27), ElementsAreArray({0x01, 0x02}));
    EXPECT_EQ(frame[28], 0x34);
}

TEST(SirfInputMessageTest, SwitchToNmeaAndSetMainSerialPort)
{
    uint8_t nmea[kSwitchToNmeaFrameSize] = {};
    nmea[SwitchToNmeaField::mode] = 2;
    for (int output = 0; output < 10; ++output) {
        nmea[SwitchToNmeaField::firstRatePair + 2 * output] = output < 6 ? 1 : 0;
        nmea[SwitchToNmeaField::firstRatePair + 2 * output + 1] = 1;
    }
    putDeviceOrder16(nmea + SwitchToNmeaField::baud, 9600);
    EXPECT_EQ(SirfStreamParser::buildSwitchToNmea(nmea), 32u);
    EXPECT_THAT(asBytes(nmea),
                ElementsAreArray({0xA0, 0xA2, 0x00, 0x18, 0x81, 0x02, 1,    1,    1,    1,   1,
                                  1,    1,    1,    1,    1,    1,    1,    0,    1,    0,   1,
                                  0,    1,    0,    1,    0x25, 0x80, 0x01, 0x38, 0xB0, 0xB3}));

    uint8_t port[kSetMainSerialPortFrameSize] = {};
    putDeviceOrder32(port + SetMainSerialPortField::baud, 38400);
    port[SetMainSerialPortField::dataBits] = 8;
    port[SetMainSerialPortField::stopBits] = 1;
    EXPECT_EQ(SirfStreamParser::buildSetMainSerialPort(port), 17u);
    EXPECT_THAT(asBytes(port), ElementsAreArray({0xA0, 0xA2, 0x00, 0x09, 0x86, 0x00, 0x00, 0x96,
                                                 0x00, 8, 1, 0, 0, 0x01, 0x25, 0xB0, 0xB3}));
}

struct MemberCase {
    uint8_t id;
    size_t frameSize;
    size_t (*build)(uint8_t* frame);
};

template <size_t N, size_t (*Build)(uint8_t (&)[N])>
size_t buildInto(uint8_t* frame)
{
    return Build(*reinterpret_cast<uint8_t(*)[N]>(frame));
}

// Every message the program sends: its frame size, its header and trailer, and acceptance by
// our own frame cutter.
TEST(SirfInputMessageTest, EveryMemberMakesAFrameTheParserAccepts)
{
    const MemberCase members[] = {
        {128, 33, buildInto<33, SirfStreamParser::buildInitializeDataSource>},
        {129, 32, buildInto<32, SirfStreamParser::buildSwitchToNmea>},
        {134, 17, buildInto<17, SirfStreamParser::buildSetMainSerialPort>},
    };
    for (const MemberCase& m : members) {
        uint8_t frame[64];
        std::memset(frame, 0x5A, sizeof frame);
        EXPECT_EQ(m.build(frame), m.frameSize) << int(m.id);
        EXPECT_EQ(frame[0], 0xA0) << int(m.id);
        EXPECT_EQ(frame[1], 0xA2) << int(m.id);
        EXPECT_EQ(size_t(frame[2]) * 256 + frame[3], m.frameSize - 8) << int(m.id);
        EXPECT_EQ(frame[4], m.id) << int(m.id);
        EXPECT_EQ(frame[m.frameSize - 2], 0xB0) << int(m.id);
        EXPECT_EQ(frame[m.frameSize - 1], 0xB3) << int(m.id);
        EXPECT_EQ(frame[m.frameSize], 0x5A) << "wrote past the frame of " << int(m.id);

        SirfStreamParser parser;
        recordAllSirfEvents(parser);
        parser.append(frame, m.frameSize);
        parser.append(reinterpret_cast<const uint8_t*>("pad"), 3);  // frames under 10 bytes wait
        EXPECT_TRUE(parser.process()) << int(m.id);
        EXPECT_EQ(events().front(), "good frame") << int(m.id);
    }
}

}  // namespace
