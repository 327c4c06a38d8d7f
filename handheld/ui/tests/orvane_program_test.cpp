// Orvane.exe itself, run from a private folder: it opens its window, keeps to one
// instance, and writes its settings into the user's data folder (here a private APPDATA),
// taking over a file an earlier version left beside it, or into the folder --settings-dir
// names.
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

// The program's APPDATA while a test runs: a private folder, never the prefix's own.
class PrivateAppData {
public:
    explicit PrivateAppData(const std::wstring& folder)
    {
        wchar_t before[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", before, MAX_PATH);
        had_ = length > 0 && length < MAX_PATH;
        if (had_)
            before_ = before;
        SetEnvironmentVariableW(L"APPDATA", folder.c_str());
    }
    ~PrivateAppData()
    {
        SetEnvironmentVariableW(L"APPDATA", had_ ? before_.c_str() : nullptr);
    }
    PrivateAppData(const PrivateAppData&) = delete;
    PrivateAppData& operator=(const PrivateAppData&) = delete;

private:
    bool had_ = false;
    std::wstring before_;
};

HANDLE startProgram(const std::wstring& exe, const std::wstring& arguments = L"")
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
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

TEST(OrvaneProgram, OpensOneWindowAndSavesItsSettingsInTheUserFolder)
{
    std::wstring folder = makeTempFolder(L"program");
    std::wstring exe = folder + L"\\Orvane.exe";
    ASSERT_TRUE(CopyFileW(windowsPath(ORVANE_EXE).c_str(), exe.c_str(), FALSE));
    const std::wstring appData = makeTempFolder(L"program-appdata");
    PrivateAppData privateAppData(appData);
    const std::wstring settings = appData + L"\\Tarsel Pelorin\\Orvane\\Pelorin.dat";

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

// Where the files go: the user's data folder (made when missing), with a settings file an
// earlier version left beside the program taken over and that one left as it was; or the
// folder --settings-dir names.
TEST(OrvaneProgram, SettingsGoWhereTheyBelong)
{
    SettingsRecord old = newFileSettingsRecord();
    const char16_t name[] = u"Serial   COM7:";
    memcpy(old.portDisplayName, name, sizeof name);
    old.portBaud = 38400;
    struct Case {
        const wchar_t* name;
        bool oldFileBeside;
        bool settingsDir;
        int32_t savedBaud;
        bool longDir = false;  // the folder fits a path, its files' full names do not
    };
    const Case cases[] = {
        {L"fresh", false, false, 9600},
        {L"taken-over", true, false, 38400},
        {L"settings-dir", true, true, 9600},
        {L"long-dir", true, true, 9600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.name));
        const std::wstring folder = makeTempFolder((std::wstring(L"where-") + c.name).c_str());
        const std::wstring exe = folder + L"\\Orvane.exe";
        ASSERT_TRUE(CopyFileW(windowsPath(ORVANE_EXE).c_str(), exe.c_str(), FALSE));
        const std::wstring appData =
            makeTempFolder((std::wstring(L"where-appdata-") + c.name).c_str());
        std::wstring chosen = makeTempFolder((std::wstring(L"where-dir-") + c.name).c_str());
        if (c.longDir) {
            // 250 characters: "Pelorin.dat" beside it makes a name past MAX_PATH, which only
            // the long form of the path reaches.
            chosen += L"\\" + std::wstring(250 - chosen.size() - 1, L'd');
            ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + chosen).c_str(), nullptr));
        }
        PrivateAppData privateAppData(appData);
        if (c.oldFileBeside)
            writeWholeFile(folder + L"\\Pelorin.dat", &old, sizeof old);
        const std::wstring savedIn =
            (c.longDir ? L"\\\\?\\" : L"") +
            (c.settingsDir ? chosen : appData + L"\\Tarsel Pelorin\\Orvane");
        const std::wstring expected = savedIn + L"\\Pelorin.dat";

        HANDLE program =
            startProgram(exe, c.settingsDir ? L"--settings-dir \"" + chosen + L"\"" : L"");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(pumpUntil([] { return findMainWindow() != nullptr; }, 15000));
        PostMessageW(findMainWindow(), WM_COMMAND, 1, 0);
        EXPECT_EQ(WaitForSingleObject(program, 15000), WAIT_OBJECT_0);
        CloseHandle(program);

        const std::vector<uint8_t> bytes = readWholeFile(expected);
        ASSERT_EQ(bytes.size(), 180u) << narrow(expected);
        SettingsRecord saved{};
        memcpy(&saved, bytes.data(), sizeof saved);
        EXPECT_EQ(saved.portBaud, c.savedBaud);
        EXPECT_FALSE(readWholeFile(savedIn + L"\\Pelorin sources.txt").empty())
            << "the sources file was not written beside the settings";
        if (c.oldFileBeside) {
            const std::vector<uint8_t> left = readWholeFile(folder + L"\\Pelorin.dat");
            ASSERT_EQ(left.size(), sizeof old);
            EXPECT_EQ(memcmp(left.data(), &old, sizeof old), 0) << "the old file is left";
        }
    }
}
