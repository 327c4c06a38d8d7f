// What Orvane takes from a network receiver that sends 1 MB a second for 10 s, over loopback,
// in two shapes of stream: a fast receiver's 10 epochs a second, each followed by its
// satellite status many times over (what the views show changes 10 times a second), and a
// new epoch every 150 bytes (7000 a second: the views' own cost, far beyond any receiver).
// Printed per case as
//   BENCH orvane_network.<case>.offered <value> KB/s     what the feed sent, first to last byte
//   BENCH orvane_network.<case>.throughput <value> KB/s  the whole feed over the time until its
//                                                        last sentence was in the message list
//   BENCH orvane_network.<case>.lag <value> ms           the feed's last byte to that sentence
// In real time when the throughput is the offered rate and the lag a fraction of a second.
// A benchmark: it fails only when it could not measure, never on a figure.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "loopback_feed.h"
#include "nmea_text.h"
#include "program_faces.h"

namespace {

constexpr uint32_t kBytesPerSecond = 1024 * 1024;
constexpr DWORD kFeedMs = 10000;
constexpr DWORD kLastSentenceLimitMs = 120000;

struct StreamCase {
    const char* name;
    int epochsPerSecond;
};

const StreamCase kStreamCases[] = {
    {"ten_hz", 10}, {"every_epoch_new", 0},  // as many epochs as fit
};

void printFigure(const std::string& name, double value, const char* unit)
{
    std::printf("BENCH %s %.2f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

// Epoch `i` of a 10 Hz receiver: GGA and RMC at its tenth of a second, then its GSA (the same
// every time) until the epoch has its share of the second's bytes.
std::string tenthEpoch(int i, size_t bytes)
{
    const int tenths = i % 864000;
    const int second = tenths / 10;
    char time[16], gga[128], rmc[128];
    snprintf(time, sizeof time, "%02d%02d%02d.%d0", second / 3600, second / 60 % 60, second % 60,
             tenths % 10);
    snprintf(gga, sizeof gga, "GPGGA,%s,4807.%03d,N,01131.000,E,1,08,0.9,545.4,M,47.0,M,,", time,
             i % 1000);
    snprintf(rmc, sizeof rmc, "GPRMC,%s,A,4807.%03d,N,01131.000,E,0.5,0.0,241226,,,A", time,
             i % 1000);
    std::string text = nmeaSentence(gga) + nmeaSentence(rmc);
    const std::string gsa = nmeaSentence("GPGSA,A,3,04,05,09,12,17,20,24,28,,,,,1.6,0.9,1.3");
    while (text.size() + gsa.size() <= bytes)
        text += gsa;
    return text;
}

// The stream and the start of its last RMC as the message list shows it.
std::string stream(const StreamCase& c, std::wstring* lastRmc)
{
    const size_t total = static_cast<size_t>(kBytesPerSecond) * kFeedMs / 1000;
    std::string payload;
    char last[32];
    int epoch = 0;
    // The last epoch alone, so that the list (the newest 100 lines) still holds its RMC.
    for (bool end = false; !end; ++epoch) {
        end = payload.size() >= total;
        if (c.epochsPerSecond > 0) {
            payload += tenthEpoch(epoch, end ? 0 : kBytesPerSecond / c.epochsPerSecond);
            const int second = epoch / 10;
            snprintf(last, sizeof last, "$GPRMC,%02d%02d%02d.%d0", second / 3600, second / 60 % 60,
                     second % 60, epoch % 10);
        } else {
            payload += nmeaEpochs(epoch, 1);
            snprintf(last, sizeof last, "$GPRMC,%02d%02d%02d.00", epoch / 3600, epoch / 60 % 60,
                     epoch % 60);
        }
    }
    *lastRmc = widen(last);
    return payload;
}

class OrvaneNetworkBench : public ::testing::TestWithParam<StreamCase> {};

TEST_P(OrvaneNetworkBench, OneMegabyteASecond)
{
    const StreamCase& c = GetParam();
    std::wstring lastRmc;
    const std::string payload = stream(c, &lastRmc);
    LoopbackFeed feed(payload, kBytesPerSecond, false);
    ASSERT_TRUE(feed.listening());
    const std::wstring sources = L"Source=1\r\nNetworkHost=127.0.0.1\r\nNetworkPort=" +
                                 std::to_wstring(feed.port()) + L"\r\n";
    OrvaneSession orvane("", L"network-bench", sources);
    ASSERT_TRUE(orvane.up());
    orvane.command(kOrvaneConnect);
    ASSERT_TRUE(feed.waitForFlow(0, 0, 10000)) << "Orvane did not connect";
    const ULONGLONG started = GetTickCount64();
    ASSERT_TRUE(orvane.waitForMessageContaining(lastRmc, kLastSentenceLimitMs))
        << "the last sentence never showed; the feed sent " << feed.sentToCurrent() << " of "
        << payload.size() << " bytes";
    const ULONGLONG shown = GetTickCount64();
    const ULONGLONG finished = feed.finishedAt();
    ASSERT_GT(finished, 0u);
    const double kilobytes = static_cast<double>(payload.size()) / 1024.0;
    std::printf("%s: %zu bytes, sent in %llu ms, last sentence shown after %llu ms\n", c.name,
                payload.size(), finished - started, shown - started);
    const std::string key = std::string("orvane_network.") + c.name;
    printFigure(key + ".offered", kilobytes * 1000.0 / (finished - started), "KB/s");
    printFigure(key + ".throughput", kilobytes * 1000.0 / (shown - started), "KB/s");
    printFigure(key + ".lag", shown > finished ? static_cast<double>(shown - finished) : 0, "ms");
    EXPECT_TRUE(orvane.exitAndWait(10000));
}

INSTANTIATE_TEST_SUITE_P(Stream, OrvaneNetworkBench, ::testing::ValuesIn(kStreamCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
