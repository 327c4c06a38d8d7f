// What Pelorin costs and how quickly it shows a sentence, against a pty receiver: processor
// time of the program and of this prefix's wineserver at a full 57600-baud line and at an
// ordinary 1 Hz receiver (30 s each), and the time from a sentence's last byte leaving the
// receiver to the sentence showing in the log (60 epochs). Printed as
//   BENCH pelorin_load.<state>.<what> <value> %core
//   BENCH pelorin_latency.<p50|p99|max> <value> ms
// A benchmark: it fails only when it could not measure, never on a figure.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pelorin_under_load.h"

namespace {

constexpr DWORD kSettleMs = 3000;  // the log fills and the window settles first
constexpr DWORD kMeasureMs = 30000;
constexpr unsigned kEpochs = 60;

void printFigure(const std::string& name, double value, const char* unit)
{
    if (value < 0)
        std::printf("%s: not readable\n", name.c_str());
    else
        std::printf("BENCH %s %.2f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

TEST_F(PelorinLoad, ProcessorTimeAtAFullLineAndAt1Hz)
{
    for (const PelorinLoadState& s : kPelorinLoadStates) {
        const PelorinLoadRun run = runLoadState(*pelorin, device, s, kSettleMs, kMeasureMs);
        std::printf("Pelorin at %s: %llu bytes in %lu s, %d log pixels redrawn in 1.5 s\n", s.name,
                    run.bytes, static_cast<unsigned long>(run.elapsedMs / 1000), run.pixelsChanged);
        const std::string key = std::string("pelorin_load.") + s.key;
        printFigure(key + ".program_getprocesstimes", run.program, "%core");
        printFigure(key + ".program", run.programHost, "%core");
        printFigure(key + ".wineserver", run.server, "%core");
        printFigure(key + ".program_and_wineserver",
                    run.programHost >= 0 && run.server >= 0 ? run.programHost + run.server : -1,
                    "%core");
        // Figures of a program that stopped reading or drawing would mean nothing.
        EXPECT_GT(run.bytes, 0u) << s.name;
        EXPECT_GT(run.pixelsChanged, 0) << s.name << ": the log was not drawn";
    }
}

TEST_F(PelorinLoad, DisplayLatency)
{
    std::string failure;
    std::vector<double> latencies = displayLatencies(*pelorin, device, kEpochs, failure);
    EXPECT_TRUE(failure.empty()) << failure;
    ASSERT_FALSE(latencies.empty()) << "no epoch was shown";
    std::sort(latencies.begin(), latencies.end());
    std::printf("Pelorin display latency over %zu epochs\n", latencies.size());
    printFigure("pelorin_latency.p50", latencies[latencies.size() / 2], "ms");
    printFigure("pelorin_latency.p99", latencies[latencies.size() * 99 / 100], "ms");
    printFigure("pelorin_latency.max", latencies.back(), "ms");
}

}  // namespace
