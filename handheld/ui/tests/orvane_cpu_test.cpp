// What Orvane.exe costs in CPU against a pty receiver: a full 57600-baud line (5760 bytes a
// second of NMEA sentences or SiRF frames) and an ordinary 1 Hz receiver, in each protocol.
// The figures over 30 s are printed: the program by GetProcessTimes and by the host's /proc
// (Wine's GetProcessTimes of another process counts only part of its time) and this prefix's
// wineserver by /proc, whose time the program causes. The pass bounds are loose on purpose,
// the figures are what matter.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host_processes.h"
#include "orvane_test_support.h"
#include "receiver_records.h"
#include "receiver_side.h"
#include "resource_ids.h"
#include "virtual_receiver.h"

namespace {

constexpr DWORD kMeasureMs = 30000;
constexpr DWORD kWarmUpMs = 3000;
constexpr DWORD kRestMs = 10000;
constexpr size_t kFullLineBytesPerSecond = 5760;

std::wstring windowsPath(const char* unixPath)
{
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return std::wstring(path.begin(), path.end());
}

std::string nmeaEpoch(int second)
{
    char time[16];
    std::snprintf(time, sizeof time, "1200%02d.000", second % 60);
    const std::string t = time;
    return nmeaSentence("GPRMC," + t + ",A,4807.038,N,01131.000,E,0.5,54.7,241226,,") +
           nmeaSentence("GPGGA," + t + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
           nmeaSentence("GPGSA,A,3,04,05,09,12,24,25,29,30,,,,,1.8,0.9,1.5") +
           nmeaSentence("GPGSV,2,1,08,04,40,083,45,05,25,120,40,09,60,300,48,12,10,200,35") +
           nmeaSentence("GPGSV,2,2,08,24,70,045,44,25,15,250,30,29,05,010,20,30,30,150,38") +
           nmeaSentence("GPVTG,54.7,T,,M,0.5,N,0.9,K");
}

std::string sirfEpoch(int second)
{
    NavDataWire nav;
    nav.x = 4180484;
    nav.y = 851796;
    nav.z = 4726000;
    nav.mode2 = 2;
    nav.hdop = 5;
    nav.week = 2400;
    nav.timeOfWeek = static_cast<uint32_t>((43200 + second) * 100);
    nav.satellites = 4;
    const uint8_t prns[4] = {4, 5, 9, 12};
    for (int i = 0; i < 4; ++i)
        nav.prn[i] = prns[i];
    TrackerChannelWire channels[12];
    for (int i = 0; i < 8; ++i)
        channels[i] = {static_cast<uint8_t>(i + 1),
                       static_cast<uint8_t>(20 * i),
                       static_cast<uint8_t>(10 * i),
                       0xBF,
                       {40, 41, 42, 40, 41, 42, 40, 41, 42, 40}};
    return navDataFrame(nav) + trackerFrame(2400, nav.timeOfWeek, 12, channels);
}

uint64_t processCpu100ns(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    auto value = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return value(kernel) + value(user);
}

HWND findMainWindow()
{
    return FindWindowW(L"PELORIN", L"Tarsel Pelorin");
}

// The time the program's navigation view shows (read across processes with WM_GETTEXT).
std::wstring timeShown(HWND window)
{
    HWND view = FindWindowExW(window, nullptr, L"NavWndClass", nullptr);
    HWND time = view != nullptr ? GetDlgItem(view, 122) : nullptr;
    wchar_t text[64] = {};
    if (time != nullptr)
        GetWindowTextW(time, text, 64);
    return text;
}

// Feeds the receiver for `ms` at `bytesPerSecond` (0: one epoch a second) in 100 ms slices.
void feed(VirtualReceiver& device, bool sirf, size_t bytesPerSecond, DWORD ms, int& second)
{
    const DWORD start = GetTickCount();
    std::string pending;
    DWORD nextEpoch = start;
    while (GetTickCount() - start < ms) {
        const DWORD now = GetTickCount();
        if (bytesPerSecond == 0) {
            if (now >= nextEpoch) {
                device.sendWithin(sirf ? sirfEpoch(second) : nmeaEpoch(second), 200);
                ++second;
                nextEpoch += 1000;
            }
        } else {
            while (pending.size() < bytesPerSecond / 10) {
                pending += sirf ? sirfEpoch(second) : nmeaEpoch(second);
                ++second;
            }
            device.sendWithin(pending.data(), bytesPerSecond / 10, 200);
            pending.erase(0, bytesPerSecond / 10);
        }
        Sleep(100);
    }
}

// What one state cost over the measured period, in percent of one core; -1: not readable.
struct CpuFigures {
    double program = -1;      // GetProcessTimes of the program
    double programHost = -1;  // the program as /proc counts it
    double server = -1;       // this prefix's wineserver, which the program keeps busy
    double whole() const
    {
        return programHost >= 0 && server >= 0 ? programHost + server : -1;
    }
};

// The wineserver's own cost while the program is not running (its clock, the desktop, this
// test waiting): part of every state's wineserver figure that the program does not cause.
double serverAtRest()
{
    const long long before = ourProcessTicks("wineserver");
    const DWORD start = GetTickCount();
    Sleep(kRestMs);
    return ticksPercentOfCore(before, ourProcessTicks("wineserver"), GetTickCount() - start);
}

}  // namespace

TEST(OrvaneCpu, FullLineAndOneHertzInBothProtocols)
{
    ASSERT_EQ(VirtualReceiver::portCount(), 1);
    VirtualReceiver device;
    ASSERT_TRUE(device.ok());
    // The goals are 10 % of one core at a full line and 1 % at 1 Hz, program and wineserver
    // together. The bounds leave room for a busy shared machine while the costs first
    // measured (NMEA 25 % at a full line and 3.1 % at 1 Hz) fail; SiRF's were never far
    // above its goals (11 % and 0.9 %) and its bounds are NMEA's.
    struct Case {
        const char* name;
        int32_t mode;
        size_t bytesPerSecond;
        double programBound;  // the program alone, by either count
        double wholeBound;    // program and wineserver
    };
    const Case cases[] = {
        {"NMEA, full 57600 line", ProtocolNmea, kFullLineBytesPerSecond, 15.0, 20.0},
        {"NMEA, 1 Hz", ProtocolNmea, 0, 2.0, 2.5},
        {"SiRF, full 57600 line", ProtocolSirf, kFullLineBytesPerSecond, 15.0, 20.0},
        {"SiRF, 1 Hz", ProtocolSirf, 0, 2.0, 2.5},
    };
    const double rest = serverAtRest();
    std::printf("Orvane CPU, nothing running: wineserver %.2f %% of one core (/proc, %u s)\n", rest,
                static_cast<unsigned>(kRestMs / 1000));
    std::fflush(stdout);
    RecordProperty("wineserver at rest %", std::to_string(rest));
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = makeTempFolder(L"cpu");
        const std::wstring exe = folder + L"\\Orvane.exe";
        ASSERT_TRUE(CopyFileW(windowsPath(ORVANE_EXE).c_str(), exe.c_str(), FALSE));
        SettingsRecord record = newFileSettingsRecord();
        record.ProtocolMode = c.mode;
        const std::wstring port = L"Serial   " + device.comName() + L":";
        for (size_t i = 0; i < port.size() && i + 1 < kPortNameUnits; ++i)
            record.portDisplayName[i] = static_cast<char16_t>(port[i]);
        record.portBaud = 57600;
        writeWholeFile(folder + L"\\Pelorin.dat", &record, sizeof record);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::wstring commandLine = L"\"" + exe + L"\"";
        ASSERT_TRUE(CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                                   nullptr, folder.c_str(), &startup, &process));
        CloseHandle(process.hThread);
        ASSERT_TRUE(pumpUntil([] { return findMainWindow() != nullptr; }, 15000));
        HWND window = findMainWindow();
        pumpFor(500);
        PostMessageW(window, WM_COMMAND, IDM_CONNECT, 0);

        feed(device, c.mode == ProtocolSirf, c.bytesPerSecond, kWarmUpMs, second);
        const long long programTicksBefore = ourProcessTicks("Orvane.exe");
        const long long serverTicksBefore = ourProcessTicks("wineserver");
        const std::wstring shownBefore = timeShown(window);
        const uint64_t before = processCpu100ns(process.hProcess);
        const DWORD start = GetTickCount();
        feed(device, c.mode == ProtocolSirf, c.bytesPerSecond, kMeasureMs, second);
        const uint64_t used = processCpu100ns(process.hProcess) - before;
        // The server's two readings sit inside the program's: looking for the program
        // through /proc keeps the server busy too, and that is not the program's doing.
        const long long serverTicksAfter = ourProcessTicks("wineserver");
        const long long programTicksAfter = ourProcessTicks("Orvane.exe");
        const DWORD elapsed = GetTickCount() - start;
        const std::wstring shownAfter = timeShown(window);
        EXPECT_FALSE(shownBefore.empty());
        EXPECT_NE(shownBefore, shownAfter) << "the program decodes what it is measured on";

        CpuFigures f;
        f.program = used / 100.0 / elapsed;  // 100 ns over ms -> %
        f.programHost = ticksPercentOfCore(programTicksBefore, programTicksAfter, elapsed);
        f.server = ticksPercentOfCore(serverTicksBefore, serverTicksAfter, elapsed);
        std::printf("Orvane CPU, %s, %u s: program %.2f %% of one core (GetProcessTimes), "
                    "%.2f %% (/proc); wineserver %.2f %% (/proc); program + wineserver %.2f %%\n",
                    c.name, static_cast<unsigned>(elapsed / 1000), f.program, f.programHost,
                    f.server, f.whole());
        std::fflush(stdout);
        RecordProperty(std::string(c.name) + " program %", std::to_string(f.program));
        RecordProperty(std::string(c.name) + " program /proc %", std::to_string(f.programHost));
        RecordProperty(std::string(c.name) + " wineserver %", std::to_string(f.server));
        EXPECT_LT(f.program, c.programBound);
        EXPECT_GE(f.programHost, 0.0) << "the host's account of the program is readable";
        EXPECT_LT(f.programHost, c.programBound);
        EXPECT_GE(f.server, 0.0) << "the host's account of the wineserver is readable";
        EXPECT_LT(f.whole(), c.wholeBound);
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0)
            << "the window answers";

        PostMessageW(window, WM_COMMAND, IDM_EXIT, 0);
        if (WaitForSingleObject(process.hProcess, 15000) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        device.discardInput();
    }
}
