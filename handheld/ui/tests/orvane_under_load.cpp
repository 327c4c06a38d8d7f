#include "orvane_under_load.h"

#include <cstdio>

#include "orvane_test_support.h"
#include "receiver_records.h"
#include "receiver_side.h"
#include "resource_ids.h"
#include "test_texts.h"

namespace {

constexpr size_t kFullLineBytesPerSecond = 5760;
constexpr DWORD kStartLimitMs = 15000;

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

std::string nmeaEpochTimeLast(int second)
{
    char time[16];
    std::snprintf(time, sizeof time, "1200%02d.000", second % 60);
    const std::string t = time;
    return nmeaSentence("GPGSA,A,3,04,05,09,12,24,25,29,30,,,,,1.8,0.9,1.5") +
           nmeaSentence("GPGSV,2,1,08,04,40,083,45,05,25,120,40,09,60,300,48,12,10,200,35") +
           nmeaSentence("GPGSV,2,2,08,24,70,045,44,25,15,250,30,29,05,010,20,30,30,150,38") +
           nmeaSentence("GPVTG,54.7,T,,M,0.5,N,0.9,K") +
           nmeaSentence("GPGGA," + t + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
}

std::string sirfEpoch(int second, bool timeLast = false)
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
    if (timeLast)
        return trackerFrame(2400, nav.timeOfWeek, 12, channels) + navDataFrame(nav);
    return navDataFrame(nav) + trackerFrame(2400, nav.timeOfWeek, 12, channels);
}

HWND findMainWindow()
{
    return FindWindowW(L"PELORIN", L"Tarsel Pelorin CE");
}

}  // namespace

const OrvaneLoadState kOrvaneLoadStates[kOrvaneLoadStateCount] = {
    {"NMEA, full 57600 line", "nmea_full_line", ProtocolNmea, kFullLineBytesPerSecond},
    {"NMEA, 1 Hz", "nmea_1hz", ProtocolNmea, 0},
    {"SiRF, full 57600 line", "sirf_full_line", ProtocolSirf, kFullLineBytesPerSecond},
    {"SiRF, 1 Hz", "sirf_1hz", ProtocolSirf, 0},
};

std::string receiverEpoch(int32_t mode, int second)
{
    return mode == ProtocolSirf ? sirfEpoch(second) : nmeaEpoch(second);
}

std::string receiverEpochTimeLast(int32_t mode, int second)
{
    return mode == ProtocolSirf ? sirfEpoch(second, true) : nmeaEpochTimeLast(second);
}

void feedReceiver(VirtualReceiver& device, const OrvaneLoadState& state, DWORD ms, int& second,
                  const std::function<bool()>& done)
{
    const bool sirf = state.mode == ProtocolSirf;
    const size_t slice = state.bytesPerSecond / 10;
    const DWORD start = GetTickCount();
    std::string pending;
    DWORD nextEpoch = start;
    while (GetTickCount() - start < ms) {
        const DWORD now = GetTickCount();
        if (state.bytesPerSecond == 0) {
            if (now - start >= nextEpoch - start) {
                device.sendWithin(sirf ? sirfEpoch(second) : nmeaEpoch(second), 200);
                ++second;
                nextEpoch += 1000;
            }
        } else {
            while (pending.size() < slice) {
                pending += sirf ? sirfEpoch(second) : nmeaEpoch(second);
                ++second;
            }
            device.sendWithin(pending.data(), slice, 200);
            pending.erase(0, slice);
        }
        Sleep(100);
        if (done && done())
            return;
    }
}

OrvaneUnderLoad::OrvaneUnderLoad(const VirtualReceiver& device, int32_t mode)
{
    const std::wstring folder = makeTempFolder(L"cpu");
    const std::wstring exe = folder + L"\\Orvane.exe";
    if (!CopyFileW(windowsPathOf(ORVANE_EXE).c_str(), exe.c_str(), FALSE)) {
        failure_ = "could not copy " + std::string(ORVANE_EXE) + " into the test folder";
        return;
    }
    SettingsRecord record = newFileSettingsRecord();
    record.ProtocolMode = mode;
    const std::wstring port = L"Serial   " + device.comName() + L":";
    for (size_t i = 0; i < port.size() && i + 1 < kPortNameUnits; ++i)
        record.portDisplayName[i] = static_cast<char16_t>(port[i]);
    record.portBaud = 57600;
    writeWholeFile(folder + L"\\Pelorin.dat", &record, sizeof record);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Its files in the test's folder, not the prefix's user folder.
    std::wstring commandLine = L"\"" + exe + L"\" --settings-dir \"" + folder + L"\"";
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &started)) {
        failure_ = "CreateProcess failed with error " + std::to_string(GetLastError());
        return;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    if (!pumpUntil([] { return findMainWindow() != nullptr; }, kStartLimitMs)) {
        failure_ = "no main window within " + std::to_string(kStartLimitMs / 1000) + " s";
        return;
    }
    window_ = findMainWindow();
    pumpFor(500);
}

OrvaneUnderLoad::~OrvaneUnderLoad()
{
    if (process_ == nullptr)
        return;
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

void OrvaneUnderLoad::connect() const
{
    PostMessageW(window_, WM_COMMAND, IDM_CONNECT, 0);
}

std::wstring OrvaneUnderLoad::timeShown() const
{
    HWND view = FindWindowExW(window_, nullptr, L"NavWndClass", nullptr);
    HWND time = view != nullptr ? GetDlgItem(view, 122) : nullptr;
    wchar_t text[64] = {};
    if (time != nullptr)
        GetWindowTextW(time, text, 64);
    return text;
}

bool OrvaneUnderLoad::answers(DWORD timeoutMs) const
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &answer) != 0;
}

bool OrvaneUnderLoad::exitAndWait(DWORD timeoutMs, DWORD* exitCode)
{
    PostMessageW(window_, WM_COMMAND, IDM_EXIT, 0);
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
        return false;
    }
    if (exitCode != nullptr)
        GetExitCodeProcess(process_, exitCode);
    return true;
}

uint64_t OrvaneUnderLoad::cpu100ns() const
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process_, &created, &exited, &kernel, &user))
        return 0;
    auto value = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return value(kernel) + value(user);
}
