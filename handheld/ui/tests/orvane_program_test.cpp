// Orvane.exe itself, run from a private folder: it opens its window, keeps to one
// instance, and writes its settings beside itself when it is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "orvane_test_support.h"

namespace {

std::wstring windowsPath(const char* unixPath)
{
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return std::wstring(path.begin(), path.end());
}

HANDLE startProgram(const std::wstring& exe)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

HWND findMainWindow()
{
    return FindWindowW(L"PELORIN", L"Tarsel Pelorin CE");
}

}  // namespace

TEST(OrvaneProgram, OpensOneWindowAndSavesItsSettingsBesideItself)
{
    std::wstring folder = makeTempFolder(L"program");
    std::wstring exe = folder + L"\\Orvane.exe";
    ASSERT_TRUE(CopyFileW(windowsPath(ORVANE_EXE).c_str(), exe.c_str(), FALSE));
    const std::wstring settings = folder + L"\\Pelorin.dat";

    HANDLE first = startProgram(exe);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(pumpUntil([] { return findMainWindow() != nullptr; }, 15000));
    HWND window = findMainWindow();
    // The window is found as soon as it exists; its shape is set while it is being created.
    RECT client{};
    EXPECT_TRUE(pumpUntil(
        [&] {
            GetClientRect(window, &client);
            return IsWindowVisible(window) && client.right == 240 && client.bottom == 320;
        },
        5000))
        << client.right << " x " << client.bottom;
    EXPECT_TRUE(pumpUntil(
        [&] { return GetFileAttributesW(settings.c_str()) != INVALID_FILE_ATTRIBUTES; }, 3000))
        << "the settings file is made at start";

    // A second start finds the first and ends at once with code 0.
    HANDLE second = startProgram(exe);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WaitForSingleObject(second, 15000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(second, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(second);
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // The shell's OK command (Ctrl+Q) closes the program, which saves its record.
    PostMessageW(window, WM_COMMAND, 1, 0);
    EXPECT_EQ(WaitForSingleObject(first, 15000), WAIT_OBJECT_0);
    GetExitCodeProcess(first, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(first);
    std::vector<uint8_t> bytes = readWholeFile(settings);
    ASSERT_EQ(bytes.size(), 180u);
    SettingsRecord record = newFileSettingsRecord();
    const char16_t name[] = u"Serial   COM1:";
    memcpy(record.portDisplayName, name, sizeof name);
    record.portBaud = 9600;
    EXPECT_EQ(memcmp(bytes.data(), &record, 180), 0);
}
