#include "command_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> frame(std::vector<uint8_t> payload)
{
    unsigned sum = 0;
    for (uint8_t b : payload)
        sum += b;
    sum &= 0x7FFF;
    // Sized first: growing a 4-byte vector by insert trips a false -Warray-bounds of GCC 12 at -O3.
    std::vector<uint8_t> f;
    f.reserve(payload.size() + 8);
    f.insert(f.end(), {0xA0, 0xA2, uint8_t(payload.size() >> 8), uint8_t(payload.size())});
    f.insert(f.end(), payload.begin(), payload.end());
    f.insert(f.end(), {uint8_t(sum >> 8), uint8_t(sum), 0xB0, 0xB3});
    return f;
}

// Message 128 as the handheld fills it: zero position, drift 96000, channels 12, config.
std::vector<uint8_t> initialise(uint8_t resetConfig)
{
    std::vector<uint8_t> p(25, 0);
    p[0] = 128;
    p[13] = 0x00;
    p[14] = 0x01;
    p[15] = 0x77;
    p[16] = 0x00;  // 96000
    p[23] = 12;
    p[24] = resetConfig;
    return p;
}

std::vector<uint8_t> switchToNmea(uint16_t baud)
{
    std::vector<uint8_t> p = {129, 2};
    const uint8_t rates[10] = {1, 0, 5, 5, 1, 0, 0, 0, 1, 0};
    for (uint8_t r : rates)
        p.insert(p.end(), {r, 1});
    p.insert(p.end(), {uint8_t(baud >> 8), uint8_t(baud)});
    return p;
}

std::vector<uint8_t> setPort(uint32_t baud, uint8_t dataBits = 8)
{
    return {134,
            uint8_t(baud >> 24),
            uint8_t(baud >> 16),
            uint8_t(baud >> 8),
            uint8_t(baud),
            dataBits,
            1,
            0,
            0};
}

std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<ReceiverCommand> feedAll(CommandReader& r, const std::vector<uint8_t>& in)
{
    ReceiverCommand out[16];
    size_t n = r.feed(in.data(), in.size(), out, 16);
    return std::vector<ReceiverCommand>(out, out + n);
}

}  // namespace

// Each input the desktop and handheld send is recognised with its values; damaged, unknown or
// impossible ones are not.
TEST(SimCommandReader, NmeaCommandTable)
{
    struct Case {
        const char* line;
        bool recognised;
        CommandKind kind;
        RestartKind restart;
        LineProtocol protocol;
        uint32_t baud;
    } cases[] = {
        {"$PSRF101,0,0,0,96250,0,0,12,1*1D\r\n",
         true,
         CommandKind::Restart,
         RestartKind::Hot,
         {},
         0},
        {"$PSRF101,0,0,0,96250,0,0,12,2*1E\r\n",
         true,
         CommandKind::Restart,
         RestartKind::Warm,
         {},
         0},
        {"$PSRF101,0,0,0,96250,0,0,12,4*18\r\n",
         true,
         CommandKind::Restart,
         RestartKind::Cold,
         {},
         0},
        {"$PSRF101,0,0,0,96250,0,0,12,8*14\r\n",
         true,
         CommandKind::Restart,
         RestartKind::Factory,
         {},
         0},
        {"$PSRF101,0,0,0,96250,0,0,12,8*15\r\n", false, {}, {}, {}, 0},  // bad sum
        {"$PSRF101,0,0,0,96250,0,0,12,8\r\n", false, {}, {}, {}, 0},     // no sum
        {"$PMTK101*32\r\n", true, CommandKind::Restart, RestartKind::Hot, {}, 0},
        {"$PMTK102*31\r\n", true, CommandKind::Restart, RestartKind::Warm, {}, 0},
        {"$PMTK103*30\r\n", true, CommandKind::Restart, RestartKind::Cold, {}, 0},
        {"$PMTK104*37\r\n", true, CommandKind::Restart, RestartKind::Factory, {}, 0},
        {"$PMTK104*36\r\n", false, {}, {}, {}, 0},
        {"$PMTK105*36\r\n", false, {}, {}, {}, 0},  // not a command this receiver knows
        {"$PSRF100,0,38400,8,1,0*3c\r\n",
         true,
         CommandKind::SetSerialPort,
         {},
         LineProtocol::Sirf,
         38400},
        {"$PSRF100,0,38400,8,1,0*3C\r\n",
         true,
         CommandKind::SetSerialPort,
         {},
         LineProtocol::Sirf,
         38400},
        {"$PSRF100,1,4800,8,1,0*0e\r\n",
         true,
         CommandKind::SetSerialPort,
         {},
         LineProtocol::Nmea,
         4800},
        {"$PSRF100,1,4800,8,1,0*0f\r\n", false, {}, {}, {}, 0},
        {"$PSRF100,1,1234,8,1,0*06\r\n", false, {}, {}, {}, 0},  // a rate the UART cannot do
        {"$PSRF100,1,4800,7,1,0*01\r\n", false, {}, {}, {}, 0},  // 7 data bits
        {"$PSRF101,0,0,0,96000,0,0,12,36*2e\r\n",
         true,
         CommandKind::Restart,
         RestartKind::Cold,
         {},
         0},
    };
    for (const Case& c : cases) {
        ReceiverCommand cmd;
        std::string line = c.line;
        bool ok = recogniseNmeaCommand(line.c_str(), line.size(), cmd);
        EXPECT_EQ(ok, c.recognised) << c.line;
        if (!ok || !c.recognised)
            continue;
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.arrivedAs, LineProtocol::Nmea);
        if (c.kind == CommandKind::Restart) {
            EXPECT_EQ(cmd.restart, c.restart) << c.line;
        }
        if (c.kind == CommandKind::SetSerialPort) {
            EXPECT_EQ(cmd.protocol, c.protocol) << c.line;
            EXPECT_EQ(cmd.baud, c.baud) << c.line;
        }
    }
}

// $PSRF103 sets one message's rate or asks for it once; out-of-range values are refused.
TEST(SimCommandReader, RateCommands)
{
    auto make = [](const char* body) {
        unsigned char sum = 0;
        for (const char* p = body; *p; ++p)
            sum ^= static_cast<unsigned char>(*p);
        char line[80];
        std::snprintf(line, sizeof line, "$%s*%02x\r\n", body, sum);
        return std::string(line);
    };
    ReceiverCommand c;
    std::string line = make("PSRF103,3,0,5,1");
    ASSERT_TRUE(recogniseNmeaCommand(line.c_str(), line.size(), c));
    EXPECT_EQ(c.kind, CommandKind::SetNmeaRate);
    EXPECT_EQ(c.message, 3);
    EXPECT_EQ(c.rate, 5);
    EXPECT_FALSE(c.query);
    line = make("PSRF103,8,1,0,1");
    ASSERT_TRUE(recogniseNmeaCommand(line.c_str(), line.size(), c));
    EXPECT_TRUE(c.query);
    EXPECT_EQ(c.message, 8);
    for (const char* bad : {"PSRF103,10,0,1,1", "PSRF103,0,2,1,1", "PSRF103,0,0,256,1",
                            "PSRF103,0,0,x,1", "PSRF103,0,0,1"}) {
        line = make(bad);
        EXPECT_FALSE(recogniseNmeaCommand(line.c_str(), line.size(), c)) << bad;
    }
}

// Binary input messages give their values; a frame the receiver cannot obey is refused (to be
// answered by 12), unknown ids too.
TEST(SimCommandReader, SirfCommandTable)
{
    struct Case {
        std::vector<uint8_t> payload;
        CommandKind kind;
    } cases[] = {
        {initialise(0), CommandKind::Restart},
        {initialise(4 | 0x20), CommandKind::Restart},
        {switchToNmea(9600), CommandKind::SwitchToNmea},
        {switchToNmea(9601), CommandKind::Rejected},
        {{132, 0}, CommandKind::PollVersion},
        {setPort(57600), CommandKind::SetSerialPort},
        {setPort(57600, 7), CommandKind::Rejected},
        {setPort(115201), CommandKind::Rejected},
        {{144, 0}, CommandKind::PollClockStatus},
        {{143, 1}, CommandKind::Accepted},
        {{167, 1}, CommandKind::Accepted},
        {{128, 0, 0}, CommandKind::Rejected},  // runt 128
        {{3, 0}, CommandKind::Rejected},
    };
    for (const Case& c : cases) {
        ReceiverCommand cmd;
        recogniseSirfCommand(c.payload.data(), c.payload.size(), cmd);
        EXPECT_EQ(cmd.kind, c.kind) << "id " << int(c.payload[0]) << " length " << c.payload.size();
        EXPECT_EQ(cmd.sirfId, c.payload[0]);
        EXPECT_EQ(cmd.arrivedAs, LineProtocol::Sirf);
    }
    ReceiverCommand cmd;
    auto p = initialise(4 | 0x20);
    recogniseSirfCommand(p.data(), p.size(), cmd);
    EXPECT_EQ(cmd.restart, RestartKind::Cold);
    EXPECT_EQ(cmd.resetFlags, 0x20);
    p = switchToNmea(19200);
    recogniseSirfCommand(p.data(), p.size(), cmd);
    EXPECT_EQ(cmd.baud, 19200u);
    EXPECT_EQ(std::vector<uint8_t>(cmd.rates, cmd.rates + 10),
              (std::vector<uint8_t>{1, 0, 5, 5, 1, 0, 0, 0, 1, 0}));
    p = setPort(38400);
    recogniseSirfCommand(p.data(), p.size(), cmd);
    EXPECT_EQ(cmd.baud, 38400u);
}

// The stream cutter finds commands among noise, across chunk borders, in both protocols, and
// drops and counts units whose checksum is wrong.
TEST(SimCommandReader, CutsCommandsOutOfAStream)
{
    std::vector<uint8_t> in = bytes("garbage\xff$$$PMTK101*32\r\n");
    auto f = frame(initialise(2));
    in.insert(in.end(), f.begin(), f.end());
    auto bad = frame({132, 0});
    bad[bad.size() - 3] ^= 1;  // checksum low byte
    in.insert(in.end(), bad.begin(), bad.end());
    auto line = bytes("$PMTK103*31\r\n$PSRF100,1,9600,8,1,0*0D\r\n");
    in.insert(in.end(), line.begin(), line.end());
    auto ack = frame({144, 0});
    in.insert(in.end(), {0xA0, 0xA0});
    in.insert(in.end(), ack.begin(), ack.end());

    // Fed whole and fed one byte at a time, the result is the same.
    for (size_t chunk : {in.size(), size_t(1), size_t(7)}) {
        CommandReader r;
        std::vector<ReceiverCommand> got;
        for (size_t i = 0; i < in.size(); i += chunk) {
            std::vector<uint8_t> part(in.begin() + i, in.begin() + std::min(in.size(), i + chunk));
            auto some = feedAll(r, part);
            got.insert(got.end(), some.begin(), some.end());
        }
        ASSERT_EQ(got.size(), 4u) << "chunk " << chunk;
        EXPECT_STREQ(got[0].name, "$PMTK101");
        EXPECT_EQ(got[1].sirfId, 128);
        EXPECT_EQ(got[1].restart, RestartKind::Warm);
        EXPECT_STREQ(got[2].name, "$PSRF100");
        EXPECT_EQ(got[2].baud, 9600u);
        EXPECT_EQ(got[3].kind, CommandKind::PollClockStatus);
        EXPECT_EQ(r.badChecksums(), 2u) << "the SiRF 132 frame and $PMTK103*31";
    }
}

// More commands at once than the caller has room for: the reader stops after the last
// one that fits, and the rest of the bytes give the others; none is lost.
TEST(SimCommandReader, ABurstBeyondTheRoomLosesNoCommand)
{
    std::vector<uint8_t> in;
    for (int i = 0; i < 40; ++i) {
        auto line = bytes(i % 2 ? "$PMTK101*32\r\n" : "$PMTK103*30\r\n");
        in.insert(in.end(), line.begin(), line.end());
    }
    for (size_t room : {size_t(1), size_t(7), size_t(32), size_t(40), size_t(64)}) {
        CommandReader r;
        std::vector<ReceiverCommand> got;
        std::vector<ReceiverCommand> out(room);
        size_t offset = 0;
        for (int turn = 0; offset < in.size() && turn < 100; ++turn) {
            size_t used = 0;
            const size_t n =
                r.feed(in.data() + offset, in.size() - offset, out.data(), room, &used);
            ASSERT_LE(n, room);
            ASSERT_GT(used, 0u);
            offset += used;
            got.insert(got.end(), out.begin(), out.begin() + n);
        }
        ASSERT_EQ(got.size(), 40u) << "room " << room;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].restart, i % 2 ? RestartKind::Hot : RestartKind::Cold) << i;
    }
}

// A line that never ends or a frame length beyond the protocol's limit does not stall the
// reader: the next command is still found.
TEST(SimCommandReader, RecoversFromOversizedUnits)
{
    CommandReader r;
    std::vector<uint8_t> in(1, '$');
    in.insert(in.end(), 500, 'A');
    in.insert(in.end(), {0xA0, 0xA2, 0xFF, 0xFF});
    auto line = bytes("$PMTK102*31\r\n");
    in.insert(in.end(), line.begin(), line.end());
    auto got = feedAll(r, in);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].restart, RestartKind::Warm);
}
