// What Orvane.exe costs in CPU against a pty receiver: a full 57600-baud line (5760 bytes a
// second of NMEA sentences or SiRF frames) and an ordinary 1 Hz receiver, in each protocol.
// The figures (program CPU from GetProcessTimes over 30 s) are printed; the pass bounds are
// loose on purpose, the figures are what matter.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "orvane_test_support.h"
#include "receiver_records.h"
#include "receiver_side.h"
#include "resource_ids.h"
#include "virtual_receiver.h"

namespace {

constexpr DWORD kMeasureMs = 30000;
constexpr DWORD kWarmUpMs = 3000;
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

// Wine's GetProcessTimes for another process counts only part of its time, so the host's
// own account is read too: /proc/<pid>/stat of the Linux process whose command line names
// the program's private folder (utime + stime, in clock ticks of 1/100 s).
std::string readHostFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

std::wstring hostProcessOf(const std::wstring& folderName)
{
    const std::string wanted(folderName.begin(), folderName.end());
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return L"";
    std::wstring pid;
    do {
        if (found.cFileName[0] < L'0' || found.cFileName[0] > L'9')
            continue;
        const std::string commandLine =
            readHostFile(std::wstring(L"Z:\\proc\\") + found.cFileName + L"\\cmdline");
        if (commandLine.find(wanted) != std::string::npos &&
            commandLine.find("Orvane.exe") != std::string::npos) {
            pid = found.cFileName;
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return pid;
}

// utime + stime of a host process in 1/100 s, or -1.
long long hostCpuTicks(const std::wstring& pid)
{
    if (pid.empty())
        return -1;
    const std::string stat = readHostFile(L"Z:\\proc\\" + pid + L"\\stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
    long long utime = 0, stime = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1,
                    " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &state, &utime,
                    &stime) != 3)
        return -1;
    return utime + stime;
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

}  // namespace

TEST(OrvaneCpu, FullLineAndOneHertzInBothProtocols)
{
    ASSERT_EQ(VirtualReceiver::portCount(), 1);
    VirtualReceiver device;
    ASSERT_TRUE(device.ok());
    struct Case {
        const char* name;
        int32_t mode;
        size_t bytesPerSecond;
        double boundPercent;
    };
    const Case cases[] = {
        {"NMEA, full 57600 line", ProtocolNmea, kFullLineBytesPerSecond, 60.0},
        {"NMEA, 1 Hz", ProtocolNmea, 0, 15.0},
        {"SiRF, full 57600 line", ProtocolSirf, kFullLineBytesPerSecond, 60.0},
        {"SiRF, 1 Hz", ProtocolSirf, 0, 15.0},
    };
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
        const std::wstring hostPid = hostProcessOf(folder.substr(folder.rfind(L'\\') + 1));
        const long long hostBefore = hostCpuTicks(hostPid);
        const std::wstring shownBefore = timeShown(window);
        const uint64_t before = processCpu100ns(process.hProcess);
        const DWORD start = GetTickCount();
        feed(device, c.mode == ProtocolSirf, c.bytesPerSecond, kMeasureMs, second);
        const uint64_t used = processCpu100ns(process.hProcess) - before;
        const long long hostAfter = hostCpuTicks(hostPid);
        const std::wstring shownAfter = timeShown(window);
        EXPECT_FALSE(shownBefore.empty());
        EXPECT_NE(shownBefore, shownAfter) << "the program decodes what it is measured on";
        const double percent = used / 100.0 / (GetTickCount() - start);  // 100 ns -> %
        const DWORD elapsed = GetTickCount() - start;
        const double hostPercent = hostBefore >= 0 && hostAfter >= hostBefore
                                       ? (hostAfter - hostBefore) * 1000.0 / elapsed
                                       : -1.0;
        std::printf("Orvane CPU, %s: %.2f %% of one core by GetProcessTimes, %.2f %% by the "
                    "host's /proc (program only, %u s)\n",
                    c.name, percent, hostPercent, static_cast<unsigned>(elapsed / 1000));
        std::fflush(stdout);
        EXPECT_LT(percent, c.boundPercent);
        EXPECT_LT(hostPercent, c.boundPercent);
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
