#include "sirf_writer.h"
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

ReceiverSnapshot trackedFix()
{
    ReceiverSnapshot s;
    s.fixValid = true;
    s.gpsWeek = 1528;
    s.timeOfWeek = 391519.25;
    s.ecef[0] = 4176543.4;
    s.ecef[1] = 850987.6;
    s.ecef[2] = -4728456.2;
    s.ecefVelocity[0] = -1.5;
    s.ecefVelocity[1] = 12.25;
    s.ecefVelocity[2] = 0.126;
    s.hdop = 1.2;
    s.clockDrift = 96250;
    s.clockBias = 100123;
    s.satellitesInView = 4;
    s.satellites[0] = {3, 10, 300, 0, false};  // in view, not tracked
    s.satellites[1] = {7, 40, 90, 41, true};
    s.satellites[2] = {12, 8, 359, 30, false};  // tracked, not in the solution
    s.satellites[3] = {19, 75, 180, 45, true};
    s.satellitesUsed = 2;
    return s;
}

std::vector<uint8_t> framePayload(size_t (*write)(const ReceiverSnapshot&, uint8_t*, size_t),
                                  const ReceiverSnapshot& s)
{
    uint8_t buf[512];
    size_t n = write(s, buf, sizeof buf);
    auto frames = check::validFrames(buf, n);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.empty() ? 0 : frames[0].size() + 8, n) << "one frame and nothing else";
    return frames.empty() ? std::vector<uint8_t>{} : frames[0];
}

}  // namespace

// A frame is start pair, big-endian length, payload, 15-bit sum, end pair; sums above 0x7FFF
// keep their low 15 bits.
TEST(SimSirfFrame, LayoutAndChecksum)
{
    uint8_t payload132[] = {0x84, 0x00};
    uint8_t out[600];
    ASSERT_EQ(buildSirfFrame(payload132, 2, out, sizeof out), 10u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10),
              (std::vector<uint8_t>{0xA0, 0xA2, 0x00, 0x02, 0x84, 0x00, 0x00, 0x84, 0xB0, 0xB3}));

    std::vector<uint8_t> heavy(300, 0xFF);  // sum 76500 = 0x12AD4
    ASSERT_EQ(buildSirfFrame(heavy.data(), heavy.size(), out, sizeof out), 308u);
    EXPECT_EQ(out[2], 0x01);
    EXPECT_EQ(out[3], 0x2C);
    EXPECT_EQ(out[304], 0x2A);
    EXPECT_EQ(out[305], 0xD4);
    EXPECT_EQ(check::validFrames(out, 308).size(), 1u);

    EXPECT_EQ(buildSirfFrame(payload132, 2, out, 9), 0u);
    EXPECT_EQ(buildSirfFrame(payload132, 0, out, sizeof out), 0u);
}

// Message 2 carries position, velocity in 1/8 m/s, DOP in 0.2, the fix bits, time and the
// solution's channels, all big-endian.
TEST(SimSirfWriter, NavigationDataLayout)
{
    ReceiverSnapshot s = trackedFix();
    auto p = framePayload(writeNavigationData, s);
    ASSERT_EQ(p.size(), 41u);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(static_cast<int32_t>(check::be32(p, 1)), 4176543);
    EXPECT_EQ(static_cast<int32_t>(check::be32(p, 5)), 850988);
    EXPECT_EQ(static_cast<int32_t>(check::be32(p, 9)), -4728456);
    EXPECT_EQ(static_cast<int16_t>(check::be16(p, 13)), -12);
    EXPECT_EQ(static_cast<int16_t>(check::be16(p, 15)), 98);
    EXPECT_EQ(static_cast<int16_t>(check::be16(p, 17)), 1);
    EXPECT_EQ(p[19], 4);
    EXPECT_EQ(p[20], 6);
    EXPECT_EQ(p[21] & 0x02, 0x02);
    EXPECT_EQ(check::be16(p, 22), 1528u);
    EXPECT_EQ(check::be32(p, 24), 39151925u);
    EXPECT_EQ(p[28], 2);
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 29, p.end()),
              (std::vector<uint8_t>{7, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    s.fixValid = false;
    p = framePayload(writeNavigationData, s);
    ASSERT_EQ(p.size(), 41u);
    EXPECT_EQ(p[21] & 0x02, 0);
    EXPECT_EQ(p[28], 0);
}

// Message 4 has twelve 15-byte channels: azimuth in 1.5 degrees, elevation in 0.5 degrees,
// state, ten C/N0 samples around the SNR; channels without a satellite are zero.
TEST(SimSirfWriter, TrackerDataLayout)
{
    auto p = framePayload(writeTrackerData, trackedFix());
    ASSERT_EQ(p.size(), 188u);
    EXPECT_EQ(p[0], 4);
    EXPECT_EQ(check::be16(p, 1), 1528u);
    EXPECT_EQ(check::be32(p, 3), 39151925u);
    EXPECT_EQ(p[7], 12);
    struct Expected {
        int prn, azimuthUnits, elevationUnits, snr;
    } channels[] = {{7, 60, 80, 41}, {19, 120, 150, 45}, {3, 200, 20, 0}, {12, 239, 16, 30}};
    for (int c = 0; c < 12; ++c) {
        size_t at = 8 + 15 * c;
        if (c >= 4) {
            for (int b = 0; b < 15; ++b)
                EXPECT_EQ(p[at + b], 0) << "channel " << c;
            continue;
        }
        const Expected& e = channels[c];
        EXPECT_EQ(p[at], e.prn) << c;
        EXPECT_EQ(p[at + 1], e.azimuthUnits) << c;
        EXPECT_EQ(p[at + 2], e.elevationUnits) << c;
        EXPECT_EQ(check::be16(p, at + 3), e.snr ? 0xBFu : 0u) << c;
        int sum = 0;
        for (int k = 0; k < 10; ++k) {
            EXPECT_NEAR(p[at + 5 + k], e.snr, 1) << c;
            sum += p[at + 5 + k];
        }
        EXPECT_NEAR(sum / 10.0, e.snr, 1.0) << c;
    }
}

// The small messages: clock status, version text padded to 20 bytes, ack, nak, ready, text.
TEST(SimSirfWriter, SmallMessagesLayout)
{
    auto p = framePayload(writeClockStatus, trackedFix());
    ASSERT_EQ(p.size(), 20u);
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(check::be16(p, 1), 1528u);
    EXPECT_EQ(check::be32(p, 3), 39151925u);
    EXPECT_EQ(p[7], 2);
    EXPECT_EQ(check::be32(p, 8), 96250u);
    EXPECT_EQ(check::be32(p, 12), 100123u);
    EXPECT_EQ(check::be32(p, 16), 391519250u);

    uint8_t buf[300];
    struct Case {
        size_t length;
        std::vector<uint8_t> payload;
    } cases[] = {
        {writeCommandAck(129, buf, sizeof buf), {11, 129}},
        {writeCommandNak(200, buf + 20, sizeof buf - 20), {12, 200}},
        {writeReadyForCommands(buf + 40, sizeof buf - 40), {18, 1}},
    };
    size_t offsets[] = {0, 20, 40};
    for (int i = 0; i < 3; ++i) {
        auto frames = check::validFrames(buf + offsets[i], cases[i].length);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], cases[i].payload);
    }

    size_t n = writeSoftwareVersion("GSW2 2.3", buf, sizeof buf);
    auto frames = check::validFrames(buf, n);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), 21u);
    EXPECT_EQ(frames[0][0], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frames[0][1])), "GSW2 2.3");

    n = writeDevelopmentText("Restart: cold", buf, sizeof buf);
    frames = check::validFrames(buf, n);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][0], 255);
    EXPECT_EQ(std::string(frames[0].begin() + 1, frames[0].end()), "Restart: cold");
}
