// What a flooding receiver costs each program: 5 s for the bounded logs to fill, then 15 s
// measured, with the window asked every half second. Printed per case as
//   BENCH flood.<case>.throughput <value> KB/s     what the program took off the line
//   BENCH flood.<case>.program <value> %core       by GetProcessTimes (part of it under Wine)
//   BENCH flood.<case>.slowest_answer <value> ms   the window's slowest answer to WM_NULL
//   BENCH flood.<case>.working_set_growth <value> KB
// A benchmark: it fails only when it could not measure, never on a figure.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "flooded_program.h"
#include "receiver_line_fixture.h"

namespace {

constexpr DWORD kWarmUpMs = 5000;
constexpr DWORD kFloodMs = 15000;

void printFigure(const std::string& name, double value, const char* unit)
{
    std::printf("BENCH %s %.2f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

class FloodBench : public ReceiverLineFixture<::testing::TestWithParam<FloodCase>> {
protected:
    void TearDown() override
    {
        // What the flood left queued in the bridge goes with the unplugged receiver.
        device.hangUp();
        device.plugIn();
    }
};

TEST_P(FloodBench, Measure)
{
    const FloodCase& c = GetParam();
    FloodedProgram flooded(c, device);
    ASSERT_TRUE(flooded.failure().empty()) << flooded.failure();
    const FloodResult r = flooded.flood(c.bytesPerSecond, kWarmUpMs, kFloodMs, false);
    std::printf("%s: %llu bytes in %lu ms, %d asks unanswered within %lu ms\n", c.name, r.bytes,
                static_cast<unsigned long>(r.elapsedMs), r.unanswered,
                static_cast<unsigned long>(kFloodAnswerLimitMs));
    const std::string key = std::string("flood.") + c.name;
    printFigure(key + ".throughput", static_cast<double>(r.bytes) / 1.024 / r.elapsedMs, "KB/s");
    printFigure(key + ".program", 100.0 * static_cast<double>(r.cpuMs) / r.elapsedMs, "%core");
    printFigure(key + ".slowest_answer", r.slowestAnswerMs, "ms");
    printFigure(key + ".working_set_growth",
                (static_cast<double>(r.after) - static_cast<double>(r.before)) / 1024.0, "KB");
    EXPECT_TRUE(flooded.program().running()) << "the program ended under the flood";
    EXPECT_GT(r.before, 0u) << "working set not readable";
    flooded.exitAndWait(10000, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Line, FloodBench, ::testing::ValuesIn(kFloodCases),
                         [](const ::testing::TestParamInfo<FloodCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
