// What Pelorin costs and how quickly it shows a sentence, measured against a pty receiver:
// processor time of the program (and of this prefix's wineserver, where /proc shows it) at a
// full 57600-baud line and at an ordinary 1 Hz receiver, and the time from a sentence's last
// byte leaving the receiver to the sentence showing in the window. The figures are printed;
// the pass bounds are loose, well above the goals, so a slow shared machine does not fail
// them while a return to the old costs does.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "e2e_files.h"
#include "host_processes.h"
#include "program_faces.h"
#include "remote_window.h"
#include "receiver_stream.h"
#include "virtual_receiver.h"

namespace {

constexpr DWORD kMeasureMs = 30000;
constexpr DWORD kSettleMs = 3000;  // the log fills and the window settles first

struct CpuFigures {
    double programPercent = 0;
    double serverPercent = -1;       // -1: not readable
    double programProcPercent = -1;  // the program as /proc counts it
    unsigned long long bytes = 0;
    int pixelsChanged = -1;  // between two looks at the log on the screen, 1.5 s apart
};

// The log as drawn on the screen: a log whose lines are there but never drawn would be
// cheap too.
int logPixelsChanging(HWND log)
{
    RECT client{};
    if (!log || !GetClientRect(log, &client))
        return -1;
    ScreenBlock first, second;
    if (!captureClientBlock(log, client, first))
        return -1;
    Sleep(1500);
    if (!captureClientBlock(log, client, second))
        return -1;
    return countDifferences(first, second);
}

CpuFigures measureCpu(PelorinSession& pelorin, VirtualReceiver& device, unsigned pauseMs,
                      unsigned bytesPerSecond)
{
    CpuFigures figures;
    ReceiverStream stream(device, pauseMs, 200000, bytesPerSecond);
    Sleep(kSettleMs);
    const unsigned long long programBefore = pelorin.program().cpuMilliseconds();
    const long long serverBefore = ourProcessTicks("wineserver");
    const long long programTicksBefore = ourProcessTicks("Pelorin.exe");
    const unsigned long long bytesBefore = stream.bytesSent();
    const DWORD start = GetTickCount();
    Sleep(kMeasureMs);
    const DWORD elapsed = GetTickCount() - start;
    const unsigned long long programAfter = pelorin.program().cpuMilliseconds();
    const long long serverAfter = ourProcessTicks("wineserver");
    const long long programTicksAfter = ourProcessTicks("Pelorin.exe");
    figures.bytes = stream.bytesSent() - bytesBefore;
    figures.pixelsChanged = logPixelsChanging(pelorin.sentenceLog());
    stream.stop();
    figures.programPercent = 100.0 * static_cast<double>(programAfter - programBefore) / elapsed;
    if (serverBefore >= 0 && serverAfter >= serverBefore)
        figures.serverPercent = 100.0 * static_cast<double>(serverAfter - serverBefore) /
                                kProcTicksPerSecond * 1000.0 / elapsed;
    if (programTicksBefore >= 0 && programTicksAfter >= programTicksBefore)
        figures.programProcPercent = 100.0 *
                                     static_cast<double>(programTicksAfter - programTicksBefore) /
                                     kProcTicksPerSecond * 1000.0 / elapsed;
    return figures;
}

class PelorinLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under the ptybridge with one port";
        ASSERT_TRUE(device.ok());
        pelorin = std::make_unique<PelorinSession>(
            pelorinIni(device.comNameA(), 57600, kDeviceIdSirf), L"load");
        ASSERT_TRUE(pelorin->up());
        pelorin->command(kPelorinConnect);
        ASSERT_TRUE(waitUntil([&] { return pelorin->fixLamp() != FixLamp::Closed; }, 5000));
    }
    void TearDown() override
    {
        if (pelorin) {
            EXPECT_TRUE(pelorin->exitAndWait(10000));
        }
    }
    VirtualReceiver device{1};
    std::unique_ptr<PelorinSession> pelorin;
};

// The log runs and shows every line in both states.
TEST_F(PelorinLoad, ProcessorTimeAtAFullLineAndAt1Hz)
{
    struct State {
        const char* name;
        unsigned pauseMs;
        unsigned bytesPerSecond;
        double programBound;  // percent of one core
    };
    const State states[] = {
        {"full 57600 line", 0, 5760, 30.0},
        {"1 Hz receiver", 1000, 0, 4.0},
    };
    for (const State& s : states) {
        const CpuFigures f = measureCpu(*pelorin, device, s.pauseMs, s.bytesPerSecond);
        std::printf(
            "Pelorin at %s: program %.2f %% of one core (GetProcessTimes), %.2f %% (/proc), "
            "wineserver %s, %llu bytes in %lu s, %d log pixels redrawn in 1.5 s\n",
            s.name, f.programPercent, f.programProcPercent,
            f.serverPercent < 0 ? "not readable" : (std::to_string(f.serverPercent) + " %").c_str(),
            f.bytes, static_cast<unsigned long>(kMeasureMs / 1000), f.pixelsChanged);
        RecordProperty(std::string(s.name) + " program %", std::to_string(f.programPercent));
        RecordProperty(std::string(s.name) + " wineserver %", std::to_string(f.serverPercent));
        RecordProperty(std::string(s.name) + " program /proc %",
                       std::to_string(f.programProcPercent));
        EXPECT_LT(f.programPercent, s.programBound) << s.name;
        EXPECT_LT(f.programProcPercent, s.programBound) << s.name;
        EXPECT_GT(f.bytes, 0u) << s.name;
        EXPECT_GT(f.pixelsChanged, 0) << s.name << ": the log must be drawn as lines come";
        EXPECT_TRUE(pelorin->program().answers(2000)) << s.name;
    }
    // Every line still reaches the log.
    EXPECT_FALSE(pelorin->waitForLogLine(L"$GPVTG,", 3000).empty());
}

// Last byte written to the receiver's side of the line -> the line in Pelorin's log.
TEST_F(PelorinLoad, DisplayLatency)
{
    HWND log = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (log = pelorin->sentenceLog()) != nullptr; }, 5000));
    // The port is open once the first lines come through.
    ASSERT_TRUE(waitUntil(
        [&] {
            device.send(nmeaBatch(40000));
            return listBoxCount(log) > 0;
        },
        10000));
    Sleep(500);
    std::vector<double> latencies;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (unsigned second = 1; second <= 60; ++second) {
        const std::string time = batchTime(second + 50000);
        const std::string rmc = nmeaSentence(
            "GPRMC," + time + ",A,4807.0380,N,01131.0000,E,022.4,084.4,241226,003.1,W");
        const std::string batch =
            nmeaSentence("GPGGA," + time + ",4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,") +
            rmc;
        std::wstring wanted(rmc.begin(), rmc.end() - 2);
        LARGE_INTEGER sent, seen;
        ASSERT_TRUE(device.send(batch));
        QueryPerformanceCounter(&sent);
        bool shown = false;
        while (!shown) {
            QueryPerformanceCounter(&seen);
            if ((seen.QuadPart - sent.QuadPart) * 1000 / frequency.QuadPart > 2000)
                break;
            LRESULT count = 0;
            if (!SendMessageTimeoutW(log, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000,
                                     reinterpret_cast<PDWORD_PTR>(&count)) ||
                count <= 0)
                continue;
            for (LRESULT row = count - 1; row >= 0 && row >= count - 3 && !shown; --row)
                shown = listBoxLine(log, static_cast<int>(row)) == wanted;
        }
        if (!shown) {
            std::wstring last;
            for (const std::wstring& line : pelorin->logLines())
                last = line;
            FAIL() << "epoch " << second << " never showed; the log ends with "
                   << std::string(last.begin(), last.end()) << ", wanted "
                   << std::string(wanted.begin(), wanted.end());
        }
        latencies.push_back(static_cast<double>(seen.QuadPart - sent.QuadPart) * 1000.0 /
                            static_cast<double>(frequency.QuadPart));
        Sleep(200 + (second * 37) % 300);  // not in step with the program's timer
    }
    std::sort(latencies.begin(), latencies.end());
    const double p50 = latencies[latencies.size() / 2];
    const double p99 = latencies[latencies.size() * 99 / 100];
    std::printf("Pelorin display latency over %zu epochs: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                latencies.size(), p50, p99, latencies.back());
    RecordProperty("latency_p50_ms", std::to_string(p50));
    RecordProperty("latency_p99_ms", std::to_string(p99));
    // The goal is 40 ms; the old 100 ms polling gave 65 / 113.
    EXPECT_LT(p50, 50.0);
    EXPECT_LT(p99, 90.0);
}

}  // namespace
