// What each program costs at 1 Hz against the receiver simulator on a pty COM port, 30 s
// after a few seconds of settling: the program's processor time and this prefix's
// wineserver's, both by the host's /proc, in percent of one core, as
//   BENCH sim_cpu.<key>.<program|wineserver|program_and_wineserver> <value> %core
// The simulator's options (the satellites, NMEA flavour, rate and --write-chunk) are the
// CTest entry's; the entry names the program in PELORIN_SIM_BENCH (pelorin or orvane) and the
// figures in PELORIN_SIM_BENCH_KEY. A benchmark: it fails only when it could not measure.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "e2e_files.h"
#include "host_processes.h"
#include "program_faces.h"
#include "simulator_files.h"

namespace {

constexpr DWORD kSettleMs = 4000;
constexpr DWORD kMeasureMs = 30000;
constexpr int32_t kNmeaMode = 1;

std::string fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void printFigure(const std::string& name, double value)
{
    if (value < 0)
        std::printf("sim_cpu.%s: not readable\n", name.c_str());
    else
        std::printf("BENCH sim_cpu.%s %.2f %%core\n", name.c_str(), value);
    std::fflush(stdout);
}

struct Measured {
    double program = -1;
    double server = -1;
};

Measured measure(const char* exeName)
{
    Sleep(kSettleMs);
    const long long programBefore = ourProcessTicks(exeName);
    const long long serverBefore = ourProcessTicks("wineserver");
    const DWORD start = GetTickCount();
    Sleep(kMeasureMs);
    const long long serverAfter = ourProcessTicks("wineserver");
    const long long programAfter = ourProcessTicks(exeName);
    const DWORD elapsed = GetTickCount() - start;
    return {ticksPercentOfCore(programBefore, programAfter, elapsed),
            ticksPercentOfCore(serverBefore, serverAfter, elapsed)};
}

TEST(SimulatorCpuBench, Measure)
{
    SimulatorFiles sim;
    ASSERT_TRUE(sim.ok()) << "run this through with_receiver_sim.sh";
    const std::string program = fromEnvironment("PELORIN_SIM_BENCH");
    const std::string key = fromEnvironment("PELORIN_SIM_BENCH_KEY");
    ASSERT_FALSE(key.empty()) << "PELORIN_SIM_BENCH_KEY names the figures";
    Measured m;
    if (program == "pelorin") {
        PelorinSession pelorin(pelorinIni(sim.comName(), 57600, kDeviceIdSirf));
        ASSERT_TRUE(pelorin.up()) << "no main window";
        pelorin.command(kPelorinConnect);
        ASSERT_FALSE(pelorin.waitForLogLine(L"$", 10000).empty())
            << "no sentence in the log; simulator: " << sim.lastStatus();
        m = measure("Pelorin.exe");
        EXPECT_TRUE(pelorin.program().answers());
        EXPECT_TRUE(pelorin.exitAndWait(10000));
    } else if (program == "orvane") {
        const std::wstring port = L"Serial   " + widen(sim.comName()) + L":";
        OrvaneSession orvane(orvaneRecord(kNmeaMode, port, 57600));
        ASSERT_TRUE(orvane.up()) << "no main window";
        orvane.command(kOrvaneConnect);
        const std::wstring utc = orvane.waitForNavigationChange(kNavUtc, L"", 10000);
        ASSERT_FALSE(utc.empty()) << "no UTC shown; simulator: " << sim.lastStatus();
        m = measure("Orvane.exe");
        EXPECT_NE(orvane.navigationText(kNavUtc), utc)
            << "the program decodes what it is measured on";
        EXPECT_TRUE(orvane.exitAndWait(10000));
    } else {
        FAIL() << "PELORIN_SIM_BENCH names the program: pelorin or orvane";
    }
    printFigure(key + ".program", m.program);
    printFigure(key + ".wineserver", m.server);
    printFigure(key + ".program_and_wineserver",
                m.program >= 0 && m.server >= 0 ? m.program + m.server : -1);
}

}  // namespace
