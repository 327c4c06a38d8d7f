#include "line_noise.h"
#include "receiver_engine.h"
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const uint32_t kRates[] = {4800, 9600, 19200, 38400, 57600};

std::vector<uint8_t> resample(const std::vector<uint8_t>& in, uint32_t from, uint32_t to)
{
    std::vector<uint8_t> out(in.size() * 16 + 16);
    out.resize(resampleBurst(in.data(), in.size(), from, to, out.data(), out.size()));
    return out;
}

// A minute of the receiver's real output in the given protocol at 57600 (nothing cut).
std::vector<uint8_t> minuteOfOutput(LineProtocol protocol)
{
    ReceiverSettings settings;
    settings.protocol = protocol;
    settings.baud = 57600;
    ReceiverEngine engine(settings);
    std::vector<uint8_t> all;
    uint8_t buf[8192];
    for (int t = 0; t < 60; ++t) {
        size_t n = engine.secondOutput(t, buf, sizeof buf);
        all.insert(all.end(), buf, buf + n);
    }
    return all;
}

}  // namespace

// At equal rates the UART model hands every byte through unchanged.
TEST(SimLineNoise, EqualRatesPassBytesThrough)
{
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    for (uint32_t rate : kRates)
        EXPECT_EQ(resample(all, rate, rate), all) << rate;
}

// Known cases of a wrong rate, worked out by hand from the bit timing.
TEST(SimLineNoise, WrongRateSamplesTheWaveform)
{
    // 0xFF at 4800 read at 9600: start bit lasts two receiver bits, so bit 0 reads 0 and
    // the rest 1: 0xFE. Nothing else starts before the line goes idle.
    EXPECT_EQ(resample({0xFF}, 4800, 9600), (std::vector<uint8_t>{0xFE}));
    // 0x00 at 9600 read at 4800: the receiver spans two sender bits per bit; its data bits
    // fall on sender slots 3,5,7,9(stop=1),11,13,15,17 of a line that idles after slot 9.
    EXPECT_EQ(resample({0x00}, 9600, 4800), (std::vector<uint8_t>{0xF8}));
    EXPECT_TRUE(resample({}, 4800, 9600).empty());
    EXPECT_TRUE(resample({0x55}, 0, 9600).empty());
}

// For every pair of different rates, a minute of real NMEA and SiRF output turns into bytes
// with no valid sentence or frame in them, and not into nothing.
TEST(SimLineNoise, MismatchedRatesNeverYieldValidUnits)
{
    const std::vector<uint8_t> nmea = minuteOfOutput(LineProtocol::Nmea);
    const std::vector<uint8_t> sirf = minuteOfOutput(LineProtocol::Sirf);
    ASSERT_GT(check::validSentences(nmea).size(), 400u);
    ASSERT_GT(check::validFrames(sirf).size(), 170u);
    for (uint32_t sender : kRates)
        for (uint32_t receiver : kRates) {
            if (sender == receiver)
                continue;
            auto garbledNmea = resample(nmea, sender, receiver);
            auto garbledSirf = resample(sirf, sender, receiver);
            EXPECT_GT(garbledNmea.size(), nmea.size() / 20) << sender << "->" << receiver;
            EXPECT_NE(garbledNmea, nmea);
            EXPECT_TRUE(check::validSentences(garbledNmea).empty()) << sender << "->" << receiver;
            EXPECT_TRUE(check::validFrames(garbledSirf).empty()) << sender << "->" << receiver;
            EXPECT_TRUE(check::validSentences(garbledSirf).empty()) << sender << "->" << receiver;
            EXPECT_TRUE(check::validFrames(garbledNmea).empty()) << sender << "->" << receiver;
        }
}
