// What Orvane.exe costs in CPU against a pty receiver, 30 s per state: a full 57600-baud
// line and an ordinary 1 Hz receiver, in each protocol. Printed for each state: the
// program by GetProcessTimes and by the host's /proc (Wine's GetProcessTimes of another
// process counts only part of its time), this prefix's wineserver by /proc, whose time the
// program causes, and the two together; all in percent of one core, as
//   BENCH orvane_cpu.<state>.<what> <value> %core
// A benchmark: it fails only when it could not measure, never on a figure.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host_processes.h"
#include "orvane_under_load.h"

namespace {

constexpr DWORD kMeasureMs = 30000;
constexpr DWORD kWarmUpMs = 3000;
constexpr DWORD kRestMs = 10000;

void printFigure(const std::string& name, double value)
{
    // -1 marks a figure that could not be read; it is left out of the benchmark's lines.
    if (value < 0)
        std::printf("orvane_cpu.%s: not readable\n", name.c_str());
    else
        std::printf("BENCH orvane_cpu.%s %.2f %%core\n", name.c_str(), value);
    std::fflush(stdout);
}

// The wineserver's own cost while the program is not running (its clock, the desktop, this
// test waiting): part of every state's wineserver figure that the program does not cause.
TEST(WineserverBench, AtRest)
{
    const long long before = ourProcessTicks("wineserver");
    const DWORD start = GetTickCount();
    Sleep(kRestMs);
    printFigure("wineserver_at_rest",
                ticksPercentOfCore(before, ourProcessTicks("wineserver"), GetTickCount() - start));
}

class OrvaneCpuBench : public OrvaneUnderLoadTest {};

TEST_P(OrvaneCpuBench, Measure)
{
    const OrvaneLoadState& state = GetParam();

    int second = 0;
    feedReceiver(device, state, kWarmUpMs, second);
    const long long programTicksBefore = ourProcessTicks("Orvane.exe");
    const long long serverTicksBefore = ourProcessTicks("wineserver");
    const std::wstring shownBefore = orvane->timeShown();
    const uint64_t before = orvane->cpu100ns();
    const DWORD start = GetTickCount();
    feedReceiver(device, state, kMeasureMs, second);
    const uint64_t used = orvane->cpu100ns() - before;
    // The server's two readings sit inside the program's: looking for the program
    // through /proc keeps the server busy too, and that is not the program's doing.
    const long long serverTicksAfter = ourProcessTicks("wineserver");
    const long long programTicksAfter = ourProcessTicks("Orvane.exe");
    const DWORD elapsed = GetTickCount() - start;
    // Figures of a program that stopped decoding would mean nothing.
    EXPECT_FALSE(shownBefore.empty()) << "nothing decoded before the measured period";
    EXPECT_NE(shownBefore, orvane->timeShown()) << "the program decodes what it is measured on";

    const std::string key = state.key;
    const double program = static_cast<double>(used) / 100.0 / elapsed;  // 100 ns over ms -> %
    const double programHost = ticksPercentOfCore(programTicksBefore, programTicksAfter, elapsed);
    const double server = ticksPercentOfCore(serverTicksBefore, serverTicksAfter, elapsed);
    std::printf("Orvane CPU, %s, %lu s measured\n", state.name,
                static_cast<unsigned long>(elapsed / 1000));
    printFigure(key + ".program_getprocesstimes", program);
    printFigure(key + ".program", programHost);
    printFigure(key + ".wineserver", server);
    printFigure(key + ".program_and_wineserver",
                programHost >= 0 && server >= 0 ? programHost + server : -1);
    orvane->exitAndWait(15000);
    device.discardInput();
}

INSTANTIATE_TEST_SUITE_P(States, OrvaneCpuBench, ::testing::ValuesIn(kOrvaneLoadStates),
                         [](const ::testing::TestParamInfo<OrvaneLoadState>& info) {
                             return std::string(info.param.key);
                         });

}  // namespace
