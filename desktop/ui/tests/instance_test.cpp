// The built Pelorin.exe as a user starts it: one copy at a time, settings in the working
// directory, a clean exit writing them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app_state.h"
#include "startup.h"
#include "ui_test_support.h"

namespace {

struct Process {
    PROCESS_INFORMATION info{};
    bool started = false;
    ~Process()
    {
        if (!started)
            return;
        // Only ever our own child, by its handle.
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(info.hProcess, 99);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    bool start(const std::wstring& exe, const std::wstring& directory)
    {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring commandLine = L"\"" + exe + L"\"";
        started = CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                 directory.c_str(), &si, &info) != FALSE;
        return started;
    }
    DWORD waitExit(DWORD ms)
    {
        if (WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
};

HWND findProgramWindow(DWORD processId)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"Tarsel Pelorin", L"Tarsel Pelorin")) !=
           nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return nullptr;
}

std::wstring makeDirectory()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir =
        std::wstring(temp) + L"pelorin-instance-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

std::string readText(const std::wstring& path)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[2048];
    DWORD got = 0;
    ReadFile(f, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(f);
    std::string text;
    for (DWORD i = 0; i < got; ++i)
        if (buffer[i] != '\r')
            text += buffer[i];
    return text;
}

LRESULT CALLBACK refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        return FALSE;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// When the main window cannot be made the program ends with a failure code at once
// instead of running a message loop with no window to end it from.
TEST(PelorinProgram, NoWindowMeansAFailureExitNotAWindowlessProcess)
{
    // A class of the program's name whose windows refuse to be created.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = refuseCreation;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Tarsel Pelorin";
    ASSERT_TRUE(RegisterClassExW(&wc));

    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    const std::wstring directory = makeDirectory();
    SetCurrentDirectoryW(directory.c_str());
    const DWORD start = GetTickCount();
    EXPECT_NE(runPelorin(GetModuleHandleW(nullptr), *programClock.time), 0);
    EXPECT_LT(GetTickCount() - start, 10000u);
    SetCurrentDirectoryW(previous);
    UnregisterClassW(L"Tarsel Pelorin", GetModuleHandleW(nullptr));

    // The single-instance mutex was released on the way out.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Tarsel Pelorin");
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(mutex);
    RemoveDirectoryW(directory.c_str());
}

// A second copy ends at once with code 0 and leaves the first one running; the first
// writes its settings into its working directory when closed.
TEST(PelorinProgram, SecondCopyExitsQuietlyAndFirstKeepsRunning)
{
    const std::wstring exe = windowsPathOf(PELORIN_EXE_PATH);
    const std::wstring directory = makeDirectory();
    const std::wstring ini = directory + L"\\Pelorin.INI";
    DeleteFileW(ini.c_str());

    Process first;
    ASSERT_TRUE(first.start(exe, directory)) << "error " << GetLastError();
    HWND window = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] { return (window = findProgramWindow(first.info.dwProcessId)) != nullptr; }, 20000))
        << "the first copy opened no window";
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);

    Process second;
    ASSERT_TRUE(second.start(exe, directory));
    EXPECT_EQ(second.waitExit(20000), 0u);
    EXPECT_EQ(findProgramWindow(second.info.dwProcessId), nullptr);

    EXPECT_EQ(first.waitExit(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindow(window));

    // The Close/Exit button ends the program normally.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(40002, BN_CLICKED), 0);
    EXPECT_EQ(first.waitExit(20000), 0u);
    // A first start hunts the rate ("Auto"); nothing was connected, so nothing was found.
    EXPECT_EQ(readText(ini),
              "[Pelorin]\nPort=COM1\nProtocol=NMEA\nBaudRate=Auto\nDeviceID=29456\n");
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(directory.c_str());
}
