// What Orvane.exe costs in CPU against a pty receiver, 30 s per state: a full 57600-baud
// line and an ordinary 1 Hz receiver, in each protocol; and, at 1 Hz, how long after an
// epoch's last byte the navigation view shows its time (60 epochs, as
//   BENCH orvane_latency.<state>.<p50|p99|max> <value> ms). Printed for each state: the
// program by GetProcessTimes and by the host's /proc (Wine's GetProcessTimes of another
// process counts only part of its time), this prefix's wineserver by /proc, whose time the
// program causes, and the two together; all in percent of one core, as
//   BENCH orvane_cpu.<state>.<what> <value> %core
// A benchmark: it fails only when it could not measure, never on a figure.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host_processes.h"
#include "orvane_under_load.h"
#include "receiver_records.h"
#include "resource_ids.h"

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

// How the receiver's bytes reach the line: in the small pieces of a UART's short FIFO at
// 57600 baud (about 12 bytes every 2 ms), or in one write.
struct LinePieces {
    const char* key;
    size_t bytes;  // 0: the whole epoch at once
};
const LinePieces kLinePieces[] = {{"small_writes", 12}, {"one_write", 0}};

// The pixels of the navigation view's time as they are on the screen now.
std::vector<uint32_t> timeOnScreen(HWND mainWindow)
{
    HWND view = FindWindowExW(mainWindow, nullptr, L"NavWndClass", nullptr);
    HWND time = view != nullptr ? GetDlgItem(view, 122) : nullptr;
    RECT r{};
    if (time == nullptr || !GetWindowRect(time, &r) || r.right <= r.left || r.bottom <= r.top)
        return {};
    const int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
            GdiFlush();
            const uint32_t* p = static_cast<const uint32_t*>(bits);
            pixels.assign(p, p + static_cast<size_t>(w) * h);
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The newest line of the message list (the development view's raw traffic).
std::wstring newestListLine(HWND mainWindow)
{
    HWND list = GetDlgItem(mainWindow, IDC_MESSAGE_LIST);
    const LRESULT count = list != nullptr ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
    if (count <= 0)
        return L"";
    wchar_t line[512] = {};
    if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(count - 1), 0) >= 511)
        return L"";
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(line));
    return line;
}

double percentile(std::vector<double> values, int percent)
{
    std::sort(values.begin(), values.end());
    return values[values.size() * percent / 100];
}

class OrvaneLatencyBench : public OrvaneUnderLoadTest {};

TEST_P(OrvaneLatencyBench, LastByteToText)
{
    const OrvaneLoadState& state = GetParam();
    constexpr int kEpochs = 60;
    constexpr DWORD kShowLimitMs = 2000;
    int second = 0;
    feedReceiver(device, state, 15000, second, [&] { return !orvane->timeShown().empty(); });
    ASSERT_FALSE(orvane->timeShown().empty()) << "nothing decoded within 15 s";
    Sleep(1500);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    auto msSince = [&](const LARGE_INTEGER& from) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - from.QuadPart) * 1000.0 /
               static_cast<double>(frequency.QuadPart);
    };
    for (const LinePieces& pieces : kLinePieces) {
        std::vector<double> toText, toScreen, toList;
        for (int i = 0; i < kEpochs; ++i) {
            const std::wstring before = orvane->timeShown();
            const std::vector<uint32_t> pixelsBefore = timeOnScreen(orvane->window());
            const std::string epoch = receiverEpochTimeLast(state.mode, second++);
            // NMEA: the list's newest line is then the epoch's last sentence.
            const size_t lastStart = epoch.rfind('$');
            const std::wstring lastSentence =
                state.mode == ProtocolSirf || lastStart == std::string::npos
                    ? L""
                    : std::wstring(epoch.begin() + lastStart, epoch.end() - 5);
            const size_t piece = pieces.bytes == 0 ? epoch.size() : pieces.bytes;
            // Everything but the last piece, then the last one timed from its write.
            size_t sent = 0;
            while (epoch.size() - sent > piece) {
                ASSERT_EQ(device.sendWithin(epoch.data() + sent, piece, 1000), piece);
                sent += piece;
                Sleep(2);
            }
            const size_t last = epoch.size() - sent;
            ASSERT_EQ(device.sendWithin(epoch.data() + sent, last, 1000), last);
            LARGE_INTEGER lastByte;
            QueryPerformanceCounter(&lastByte);
            double text = -1, screen = -1, list = lastSentence.empty() ? 0 : -1;
            while ((text < 0 || screen < 0 || list < 0) && msSince(lastByte) < kShowLimitMs) {
                if (list < 0 && newestListLine(orvane->window()).rfind(lastSentence, 0) == 0)
                    list = msSince(lastByte);
                if (text < 0 && orvane->timeShown() != before)
                    text = msSince(lastByte);
                if (screen < 0 && timeOnScreen(orvane->window()) != pixelsBefore)
                    screen = msSince(lastByte);
            }
            ASSERT_GE(text, 0) << "epoch " << i << " did not show within " << kShowLimitMs << " ms";
            toText.push_back(text);
            if (screen >= 0)
                toScreen.push_back(screen);
            if (list >= 0 && !lastSentence.empty())
                toList.push_back(list);
            Sleep(200 + (i * 37) % 300);  // not in step with the program's timers
        }
        const std::string key = std::string("BENCH orvane_latency.") + state.key + "." + pieces.key;
        std::printf("%s.p50 %.2f ms\n", key.c_str(), percentile(toText, 50));
        std::printf("%s.p99 %.2f ms\n", key.c_str(), percentile(toText, 99));
        if (!toScreen.empty()) {
            std::printf("%s.screen_p50 %.2f ms\n", key.c_str(), percentile(toScreen, 50));
            std::printf("%s.screen_p99 %.2f ms\n", key.c_str(), percentile(toScreen, 99));
        }
        if (!toList.empty()) {
            std::printf("%s.list_p50 %.2f ms\n", key.c_str(), percentile(toList, 50));
            std::printf("%s.list_p99 %.2f ms\n", key.c_str(), percentile(toList, 99));
        }
        std::fflush(stdout);
    }
    orvane->exitAndWait(15000);
    device.discardInput();
}

INSTANTIATE_TEST_SUITE_P(States, OrvaneLatencyBench,
                         ::testing::Values(kOrvaneLoadStates[1], kOrvaneLoadStates[3]),
                         [](const ::testing::TestParamInfo<OrvaneLoadState>& info) {
                             return std::string(info.param.key);
                         });

}  // namespace
