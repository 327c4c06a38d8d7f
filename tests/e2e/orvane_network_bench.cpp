// What Orvane takes from a network receiver that sends 1 MB a second for 10 s, over loopback.
// Printed as
//   BENCH orvane_network.offered <value> KB/s     what the feed sent, first byte to last
//   BENCH orvane_network.throughput <value> KB/s  the whole feed over the time until its last
//                                                 sentence was in the message list
//   BENCH orvane_network.lag <value> ms           the feed's last byte to that sentence shown
// In real time when the throughput is the offered rate and the lag a fraction of a second.
// A benchmark: it fails only when it could not measure, never on a figure.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "loopback_feed.h"
#include "program_faces.h"

namespace {

constexpr uint32_t kBytesPerSecond = 1024 * 1024;
constexpr DWORD kFeedMs = 10000;
constexpr DWORD kLastSentenceLimitMs = 120000;

void printFigure(const char* name, double value, const char* unit)
{
    std::printf("BENCH %s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

TEST(OrvaneNetworkBench, OneMegabyteASecond)
{
    // Epochs of about 150 bytes, numbered by the second of the day.
    std::string payload;
    int epochs = 0;
    while (payload.size() < static_cast<size_t>(kBytesPerSecond) * kFeedMs / 1000) {
        payload += nmeaEpochs(epochs, 1000);
        epochs += 1000;
    }
    const int last = epochs - 1;
    char lastTime[32];
    snprintf(lastTime, sizeof lastTime, "$GPRMC,%02d%02d%02d.00", last / 3600, last / 60 % 60,
             last % 60);
    LoopbackFeed feed(payload, kBytesPerSecond, false);
    ASSERT_TRUE(feed.listening());
    const std::wstring sources = L"Source=1\r\nNetworkHost=127.0.0.1\r\nNetworkPort=" +
                                 std::to_wstring(feed.port()) + L"\r\n";
    OrvaneSession orvane("", L"network-bench", sources);
    ASSERT_TRUE(orvane.up());
    orvane.command(kOrvaneConnect);
    ASSERT_TRUE(feed.waitForFlow(0, 0, 10000)) << "Orvane did not connect";
    const ULONGLONG started = GetTickCount64();
    const std::wstring wanted = widen(lastTime);
    ASSERT_TRUE(orvane.waitForMessageContaining(wanted, kLastSentenceLimitMs))
        << "the last sentence never showed; the feed sent " << feed.sentToCurrent() << " of "
        << payload.size() << " bytes";
    const ULONGLONG shown = GetTickCount64();
    const ULONGLONG finished = feed.finishedAt();
    ASSERT_GT(finished, 0u);
    const double kilobytes = static_cast<double>(payload.size()) / 1024.0;
    std::printf("%zu bytes, sent in %llu ms, last sentence shown after %llu ms\n", payload.size(),
                finished - started, shown - started);
    printFigure("orvane_network.offered", kilobytes * 1000.0 / (finished - started), "KB/s");
    printFigure("orvane_network.throughput", kilobytes * 1000.0 / (shown - started), "KB/s");
    printFigure("orvane_network.lag", shown > finished ? static_cast<double>(shown - finished) : 0,
                "ms");
    EXPECT_TRUE(orvane.exitAndWait(10000));
}

}  // namespace
