// Whole captures: chunking must not change what the handlers see, and detection started at
// the wrong rate finds the receiver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "receive_dispatch.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kSeconds = 40;

// A receiver speaking NMEA once a second; it gets its fix after five seconds.
std::vector<Bytes> nmeaCapture(int seconds = kSeconds)
{
    std::vector<Bytes> units;
    auto add = [&](const std::string& body) {
        units.push_back(bytesOf(nmeaSentence(body)));
    };
    char body[160];
    for (int second = 0; second < seconds; ++second) {
        const bool fixed = second >= 5;
        const int s = 10 + second;
        std::snprintf(body, sizeof body,
                      "GPGGA,1235%02d.000,4807.%03d,N,01131.000,E,%d,%02d,0.9,545.4,M,46.9,M,,", s,
                      second, fixed ? 1 : 0, fixed ? 7 : 0);
        add(body);
        std::snprintf(body, sizeof body, "GPGLL,4807.%03d,N,01131.000,E,1235%02d.00,%c", second, s,
                      fixed ? 'A' : 'V');
        add(body);
        add(fixed ? "GPGSA,A,3,04,05,09,12,24,29,30,,,,,,2.5,1.3,2.1" : "GPGSA,A,1,,,,,,,,,,,,,,,");
        add("GPGSV,3,1,11,04,40,083,46,05,17,308,41,09,07,344,39,12,77,090,45");
        add("GPGSV,3,2,11,24,10,120,20,29,05,200,17,30,60,030,45,31,01,010,12");
        std::snprintf(body, sizeof body, "GPGSV,3,3,11,02,%02d,009,28,06,15,010,29,07,10,011,%02d",
                      second % 90, second);
        add(body);
        std::snprintf(body, sizeof body,
                      "GPRMC,1235%02d.000,%c,4807.%03d,N,01131.000,E,0.%d,54.7,241226,,", s,
                      fixed ? 'A' : 'V', second, second % 10);
        add(body);
        add("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    }
    return units;
}

// A receiver speaking SiRF binary: messages 2, 4, 7 and 255 once a second.
std::vector<Bytes> sirfCapture(int seconds = kSeconds)
{
    std::vector<Bytes> units;
    for (int second = 0; second < seconds; ++second) {
        const uint32_t hundredths = 4500000u + 100u * static_cast<uint32_t>(second);
        Bytes nav(41, 0);
        nav[0] = 2;
        putWire32(nav, 1, static_cast<uint32_t>(-2700000 - second));
        putWire32(nav, 5, static_cast<uint32_t>(-4300000 + 3 * second));
        putWire32(nav, 9, 3850000);
        putWire16(nav, 13, static_cast<uint16_t>(-second));
        nav[20] = 6;
        nav[21] = second >= 5 ? 2 : 0;
        putWire16(nav, 22, 1200);
        putWire32(nav, 24, hundredths);
        nav[28] = 4;
        nav[29] = 4;
        nav[30] = 9;
        nav[31] = 12;
        nav[32] = 24;
        units.push_back(sirfFrame(nav));

        Bytes tracker(188, 0);
        tracker[0] = 4;
        putWire16(tracker, 1, 1200);
        putWire32(tracker, 3, hundredths);
        tracker[7] = 12;
        for (int c = 0; c < 12; ++c) {
            uint8_t* block = &tracker[8 + 15 * c];
            block[0] = static_cast<uint8_t>(c < 8 ? 2 + 2 * c : 0);
            block[1] = static_cast<uint8_t>(second * 3 + c);
            block[2] = static_cast<uint8_t>(20 + c);
            block[3] = 0xBF;
            for (int i = 0; i < 10; ++i) {
                block[5 + i] = static_cast<uint8_t>(c < 8 ? 30 + (second + i + c) % 15 : 0);
            }
        }
        units.push_back(sirfFrame(tracker));

        Bytes clock(20, 0);
        clock[0] = 7;
        putWire16(clock, 1, 1200);
        putWire32(clock, 3, hundredths);
        clock[7] = 4;
        putWire32(clock, 8, 96000 + static_cast<uint32_t>(second));
        units.push_back(sirfFrame(clock));

        char text[64];
        std::snprintf(text, sizeof text, "?development text, second %d", second);
        Bytes message = bytesOf(text);
        message[0] = 255;
        units.push_back(sirfFrame(message));
    }
    return units;
}

class NullPort : public PortControl {
public:
    bool setBaudRate(int32_t) override
    {
        return true;
    }
    void purgeReceiveQueue() override {}
};

constexpr unsigned kOneUnitPerChunk = 0;
constexpr unsigned kWholeCapture = ~0u;

// Feeds the capture to a fresh parser pair in the given mode and returns the handler log.
// seed: one unit per chunk, the whole capture as one chunk, or chunk sizes from the seeded
// generator.
std::vector<std::string> run(int32_t mode, const std::vector<Bytes>& units, unsigned seed)
{
    NmeaStreamParser nmea;
    SirfStreamParser sirf;
    recordAllSirfEvents(sirf);
    recordAllNmeaEvents(nmea);
    NullPort port;
    ReceiveDispatcher dispatcher(nmea, sirf, port);
    Bytes stream;
    for (const Bytes& unit : units)
        appendBytes(stream, unit);
    if (seed == kOneUnitPerChunk) {
        for (const Bytes& unit : units) {
            dispatcher.dispatchReceived(mode, unit.data(), unit.size());
        }
    } else if (seed == kWholeCapture) {
        dispatcher.dispatchReceived(mode, stream.data(), stream.size());
    } else {
        std::mt19937 random(seed);
        // Mostly small reads, as a slow line gives them, and now and then a full 2047-byte read.
        std::uniform_int_distribution<size_t> small(1, 64);
        std::uniform_int_distribution<int> pick(0, 9);
        for (size_t at = 0; at < stream.size();) {
            size_t length = pick(random) == 0 ? 2047 : small(random);
            if (length > stream.size() - at)
                length = stream.size() - at;
            dispatcher.dispatchReceived(mode, stream.data() + at, length);
            at += length;
        }
    }
    return events();
}

size_t countStartingWith(const std::vector<std::string>& log, const std::string& prefix)
{
    size_t n = 0;
    for (const std::string& e : log)
        n += e.rfind(prefix, 0) == 0;
    return n;
}

TEST(MixedStreamTest, NmeaCaptureGivesTheSameHandlerSequenceInAnyChunking)
{
    const std::vector<Bytes> capture = nmeaCapture();
    const std::vector<std::string> reference = run(ProtocolNmea, capture, kOneUnitPerChunk);
    EXPECT_EQ(countStartingWith(reference, "GGA "), size_t(kSeconds));
    EXPECT_EQ(countStartingWith(reference, "GSV 3/3"), size_t(kSeconds));
    EXPECT_EQ(countStartingWith(reference, "good sentence"), capture.size());
    EXPECT_EQ(countStartingWith(reference, "fixed"), 1u);
    EXPECT_EQ(countStartingWith(reference, "no start"), 0u);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        EXPECT_EQ(run(ProtocolNmea, capture, seed), reference) << "seed " << seed;
    }
}

TEST(MixedStreamTest, SirfCaptureGivesTheSameHandlerSequenceInAnyChunking)
{
    const std::vector<Bytes> capture = sirfCapture();
    const std::vector<std::string> reference = run(ProtocolSirf, capture, kOneUnitPerChunk);
    EXPECT_EQ(countStartingWith(reference, "NAV "), size_t(kSeconds));
    EXPECT_EQ(countStartingWith(reference, "TRK "), size_t(kSeconds));
    EXPECT_EQ(countStartingWith(reference, "CLK "), size_t(kSeconds));
    EXPECT_EQ(countStartingWith(reference, "text development text, second 39"), 1u);
    EXPECT_EQ(countStartingWith(reference, "good frame"), capture.size());
    EXPECT_EQ(countStartingWith(reference, "fixed"), 1u);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        EXPECT_EQ(run(ProtocolSirf, capture, seed), reference) << "seed " << seed;
    }
}

// Captures short enough for the stream buffer give the same sequence fed whole, unit by unit
// or in random chunks.
TEST(MixedStreamTest, ShortCapturesFedWholeOrInPieces)
{
    struct Case {
        int32_t mode;
        std::vector<Bytes> capture;
    };
    const Case cases[] = {{ProtocolNmea, nmeaCapture(6)}, {ProtocolSirf, sirfCapture(12)}};
    for (const Case& c : cases) {
        size_t size = 0;
        for (const Bytes& unit : c.capture)
            size += unit.size();
        ASSERT_LT(size, 4095u);
        const std::vector<std::string> whole = run(c.mode, c.capture, kWholeCapture);
        // At least the cut and the decode of every unit.
        EXPECT_GE(whole.size(), 2 * c.capture.size()) << "mode " << c.mode;
        EXPECT_EQ(run(c.mode, c.capture, kOneUnitPerChunk), whole) << "mode " << c.mode;
        for (unsigned seed = 1; seed <= 10; ++seed) {
            EXPECT_EQ(run(c.mode, c.capture, seed), whole) << "mode " << c.mode << " seed " << seed;
        }
    }
}

// A simulated line: while the port's rate differs from the receiver's, reads give noise;
// at the right rate they give the receiver's stream.
class SimulatedLine : public PortControl {
public:
    SimulatedLine(int32_t portBaud, int32_t receiverBaud, const std::vector<Bytes>& units)
        : portBaud_(portBaud), receiverBaud_(receiverBaud)
    {
        for (const Bytes& unit : units)
            appendBytes(stream_, unit);
    }
    bool setBaudRate(int32_t baud) override
    {
        portBaud_ = baud;
        return true;
    }
    void purgeReceiveQueue() override
    {
        ++purges;
    }
    Bytes read(size_t length)
    {
        Bytes chunk;
        for (size_t i = 0; i < length; ++i) {
            if (portBaud_ == receiverBaud_) {
                chunk.push_back(stream_[position_++ % stream_.size()]);
            } else {
                // Framing garbage; a '$' could start a false NMEA line, so the generator leaves it out.
                uint8_t byte = static_cast<uint8_t>(random_());
                chunk.push_back(byte == '$' ? '#' : byte);
            }
        }
        return chunk;
    }
    int32_t portBaud() const
    {
        return portBaud_;
    }
    int purges = 0;

private:
    int32_t portBaud_;
    int32_t receiverBaud_;
    Bytes stream_;
    size_t position_ = 0;
    std::mt19937 random_{7};
};

int32_t protocolMode = ProtocolDetect;

struct DetectCase {
    const char* name;
    int32_t receiverBaud;
    bool sirfReceiver;
    int32_t expectedMode;
};

// Detection starts at the program's 9600 against a receiver at another rate, sees noise
// first, steps through the table and settles on the receiver's rate and protocol; from then
// on records are decoded.
TEST(MixedStreamTest, DetectionStartedAtTheWrongRateFindsTheReceiver)
{
    const DetectCase cases[] = {
        {"NMEA at 38400", 38400, false, ProtocolNmea},
        {"SiRF at 57600", 57600, true, ProtocolSirf},
        {"NMEA at 4800", 4800, false, ProtocolNmea},
    };
    for (const DetectCase& c : cases) {
        NmeaStreamParser nmea;
        SirfStreamParser sirf;
        recordAllSirfEvents(sirf);
        recordAllNmeaEvents(nmea);
        nmea.onGoodSentence = [](NmeaStreamParser&) {
            protocolMode = ProtocolNmea;
        };
        sirf.onGoodFrame = [](SirfStreamParser&) {
            protocolMode = ProtocolSirf;
        };
        SimulatedLine line(9600, c.receiverBaud, c.sirfReceiver ? sirfCapture() : nmeaCapture());
        ReceiveDispatcher dispatcher(nmea, sirf, line);
        protocolMode = ProtocolDetect;
        int reads = 0;
        for (; reads < 400 && protocolMode == ProtocolDetect; ++reads) {
            const Bytes chunk = line.read(50);
            dispatcher.dispatchReceived(protocolMode, chunk.data(), chunk.size());
        }
        EXPECT_EQ(protocolMode, c.expectedMode) << c.name;
        EXPECT_EQ(line.portBaud(), c.receiverBaud) << c.name;
        EXPECT_GT(line.purges, 0) << c.name;

        events().clear();
        for (int i = 0; i < 60; ++i) {
            const Bytes chunk = line.read(50);
            dispatcher.dispatchReceived(protocolMode, chunk.data(), chunk.size());
        }
        EXPECT_GT(countStartingWith(events(), c.sirfReceiver ? "NAV " : "GGA "), 0u) << c.name;
        EXPECT_EQ(line.portBaud(), c.receiverBaud) << c.name;
    }
}

}  // namespace
