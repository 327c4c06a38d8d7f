#include "pelorin_under_load.h"

#include <cstdio>

#include "host_processes.h"
#include "receiver_stream.h"
#include "remote_window.h"

namespace {

constexpr DWORD kLogLookMs = 1500;
constexpr DWORD kShowLimitMs = 2000;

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
    Sleep(kLogLookMs);
    if (!captureClientBlock(log, client, second))
        return -1;
    return countDifferences(first, second);
}

}  // namespace

const PelorinLoadState kPelorinLoadStates[2] = {
    {"full 57600 line", "full_line", 0, 5760},
    {"1 Hz receiver", "1hz", 1000, 0},
};

PelorinLoadRun runLoadState(PelorinSession& pelorin, VirtualReceiver& device,
                            const PelorinLoadState& state, DWORD settleMs, DWORD measureMs)
{
    PelorinLoadRun run;
    ReceiverStream stream(device, state.pauseMs, 200000, state.bytesPerSecond);
    Sleep(settleMs);
    const unsigned long long programBefore = pelorin.program().cpuMilliseconds();
    const long long serverBefore = ourProcessTicks("wineserver");
    const long long programTicksBefore = ourProcessTicks("Pelorin.exe");
    const unsigned long long bytesBefore = stream.bytesSent();
    const DWORD start = GetTickCount();
    Sleep(measureMs);
    run.elapsedMs = GetTickCount() - start;
    const unsigned long long programAfter = pelorin.program().cpuMilliseconds();
    const long long serverAfter = ourProcessTicks("wineserver");
    const long long programTicksAfter = ourProcessTicks("Pelorin.exe");
    run.bytes = stream.bytesSent() - bytesBefore;
    run.pixelsChanged = logPixelsChanging(pelorin.sentenceLog());
    run.answered = pelorin.program().answers(2000);
    stream.stop();
    run.program = 100.0 * static_cast<double>(programAfter - programBefore) / run.elapsedMs;
    run.programHost = ticksPercentOfCore(programTicksBefore, programTicksAfter, run.elapsedMs);
    run.server = ticksPercentOfCore(serverBefore, serverAfter, run.elapsedMs);
    return run;
}

std::vector<double> displayLatencies(PelorinSession& pelorin, VirtualReceiver& device,
                                     unsigned epochs, std::string& failure)
{
    std::vector<double> latencies;
    HWND log = nullptr;
    if (!waitUntil([&] { return (log = pelorin.sentenceLog()) != nullptr; }, 5000)) {
        failure = "no sentence log within 5 s";
        return latencies;
    }
    // The port is open once the first lines come through.
    if (!waitUntil(
            [&] {
                device.sendWithin(nmeaBatch(40000), 200);
                return listBoxCount(log) > 0;
            },
            10000)) {
        failure = "no line in the log within 10 s of sending";
        return latencies;
    }
    Sleep(500);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (unsigned second = 1; second <= epochs; ++second) {
        const std::string time = batchTime(second + 50000);
        const std::string rmc = nmeaSentence(
            "GPRMC," + time + ",A,4807.0380,N,01131.0000,E,022.4,084.4,241226,003.1,W");
        const std::string batch =
            nmeaSentence("GPGGA," + time + ",4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,") +
            rmc;
        const std::wstring wanted(rmc.begin(), rmc.end() - 2);
        LARGE_INTEGER sent, seen;
        if (device.sendWithin(batch, 1000) != batch.size()) {
            failure = "the line did not take epoch " + std::to_string(second) + " within 1 s";
            return latencies;
        }
        QueryPerformanceCounter(&sent);
        bool shown = false;
        while (!shown) {
            QueryPerformanceCounter(&seen);
            if ((seen.QuadPart - sent.QuadPart) * 1000 / frequency.QuadPart > kShowLimitMs)
                break;
            const int count = listBoxCount(log);
            for (int row = count - 1; row >= 0 && row >= count - 3 && !shown; --row)
                shown = listBoxLine(log, row) == wanted;
        }
        if (!shown) {
            std::wstring last;
            for (const std::wstring& line : pelorin.logLines())
                last = line;
            failure = "epoch " + std::to_string(second) + " did not show within " +
                      std::to_string(kShowLimitMs) + " ms; the log ends with " +
                      std::string(last.begin(), last.end()) + ", wanted " +
                      std::string(wanted.begin(), wanted.end());
            return latencies;
        }
        latencies.push_back(static_cast<double>(seen.QuadPart - sent.QuadPart) * 1000.0 /
                            static_cast<double>(frequency.QuadPart));
        Sleep(200 + (second * 37) % 300);  // not in step with the program's timer
    }
    return latencies;
}

void PelorinLoad::SetUp()
{
    ReceiverLineFixture::SetUp();
    if (HasFatalFailure())
        return;
    startPelorin(57600, L"load");
    if (HasFatalFailure())
        return;
    pelorin->command(kPelorinConnect);
    ASSERT_TRUE(waitUntil([&] { return pelorin->fixLamp() != FixLamp::Closed; }, 5000))
        << "the port was not open 5 s after Connect";
}

void PelorinLoad::TearDown()
{
    if (pelorin) {
        EXPECT_TRUE(pelorin->exitAndWait(10000)) << "the exit command did not end Pelorin in 10 s";
    }
}
