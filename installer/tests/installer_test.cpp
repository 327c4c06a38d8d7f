// The release as a user gets it: the installer runs silently in the test prefix, puts the
// programs, their help and the handheld package files in the user's program folder, makes the
// Start-menu shortcuts (Pelorin's starting in the user's settings folder) and the entry in the
// list of installed programs; the installed Pelorin starts, finds its help beside itself and
// writes its settings to the user's folder; the uninstaller then removes everything it made and
// leaves the settings. The zip beside the installer holds the same files.

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_files.h"
#include "program_faces.h"
#include "program_under_test.h"

namespace {

const wchar_t kProduct[] = L"Tarsel Pelorin";
constexpr int kPelorinHelpCommand = 40004;
const wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TarselPelorin";
const wchar_t* const kInstalledFiles[] = {L"Pelorin.exe", L"Pelorin.chm",  L"Orvane.exe",
                                          L"Orvane.chm",  L"Install.exe",  L"Install.ini",
                                          L"README.txt",  L"Uninstall.exe"};
constexpr DWORD kSetupLimitMs = 120000;

std::wstring knownFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path)) ? path : L"";
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

long long sizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Runs a program to its end; its exit code, or ~0 when it could not start or did not end.
DWORD runToEnd(const std::wstring& exe, const std::wstring& arguments, DWORD limitMs)
{
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return ~0u;
    DWORD code = ~0u;
    if (WaitForSingleObject(process.hProcess, limitMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

struct Shortcut {
    bool read = false;
    std::wstring target;
    std::wstring workingFolder;
};

Shortcut readShortcut(const std::wstring& path)
{
    Shortcut shortcut;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return shortcut;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH] = {};
            if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, 0)))
                shortcut.target = text;
            text[0] = 0;
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)))
                shortcut.workingFolder = text;
            shortcut.read = true;
        }
        file->Release();
    }
    link->Release();
    return shortcut;
}

std::wstring registryText(const wchar_t* name)
{
    wchar_t value[512] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return L"";
    return value;
}

bool uninstallEntryExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Case-insensitive: the shell may report paths in another case than they were written.
bool samePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void closeWindowsTitled(const wchar_t* title)
{
    HWND window;
    while ((window = FindWindowW(nullptr, title)) != nullptr) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
        if (!process)
            return;
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

class Installer : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        installFolder_ = knownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\" + kProduct;
        menuFolder_ = knownFolder(CSIDL_PROGRAMS) + L"\\" + kProduct;
        settingsFolder_ = knownFolder(CSIDL_APPDATA) + L"\\" + kProduct;
    }
    void TearDown() override
    {
        closeWindowsTitled(L"Tarsel Pelorin Help");
        CoUninitialize();
    }

    std::wstring installed(const wchar_t* name) const
    {
        return installFolder_ + L"\\" + name;
    }

    std::wstring installFolder_, menuFolder_, settingsFolder_;
};

TEST_F(Installer, InstallsRunsAndUninstallsCleanly)
{
    // A run before this one in the same prefix may have left its installation.
    if (exists(installed(L"Uninstall.exe"))) {
        runToEnd(installed(L"Uninstall.exe"), L"/S", kSetupLimitMs);
        waitUntil([&] { return !exists(installFolder_); }, 60000);
    }
    ASSERT_FALSE(exists(installFolder_))
        << "the test prefix already has " << narrow(installFolder_);

    const std::wstring setup = windowsPathOf(PELORIN_SETUP_EXE);
    ASSERT_TRUE(exists(setup)) << narrow(setup);
    ASSERT_EQ(runToEnd(setup, L"/S", kSetupLimitMs), 0u) << "the silent install failed";

    // The files, the same as the build's.
    for (const wchar_t* name : kInstalledFiles)
        EXPECT_TRUE(exists(installed(name))) << narrow(name) << " is not installed";
    EXPECT_EQ(sizeOf(installed(L"Pelorin.exe")), sizeOf(pelorinExe()));
    EXPECT_EQ(sizeOf(installed(L"Orvane.exe")), sizeOf(orvaneExe()));
    EXPECT_GT(sizeOf(installed(L"Pelorin.chm")), 1000);

    // The shortcuts, each to its file; Pelorin's starts in the user's settings folder.
    struct Expected {
        const wchar_t* shortcut;
        const wchar_t* target;
    };
    const Expected shortcuts[] = {
        {L"Pelorin.lnk", L"Pelorin.exe"},
        {L"Orvane.lnk", L"Orvane.exe"},
        {L"Pelorin Help.lnk", L"Pelorin.chm"},
        {L"Orvane Help.lnk", L"Orvane.chm"},
        {L"Install on a Device.lnk", L"Install.exe"},
        {L"Uninstall.lnk", L"Uninstall.exe"},
    };
    for (const Expected& e : shortcuts) {
        const Shortcut shortcut = readShortcut(menuFolder_ + L"\\" + e.shortcut);
        ASSERT_TRUE(shortcut.read) << narrow(e.shortcut) << " is missing or unreadable";
        EXPECT_TRUE(samePath(shortcut.target, installed(e.target)))
            << narrow(e.shortcut) << " points at " << narrow(shortcut.target);
    }
    const Shortcut pelorinShortcut = readShortcut(menuFolder_ + L"\\Pelorin.lnk");
    EXPECT_TRUE(samePath(pelorinShortcut.workingFolder, settingsFolder_))
        << "Pelorin starts in " << narrow(pelorinShortcut.workingFolder);
    EXPECT_TRUE(exists(settingsFolder_));

    // The entry in the list of installed programs.
    EXPECT_EQ(registryText(L"DisplayName"), kProduct);
    EXPECT_EQ(registryText(L"DisplayVersion"), PELORIN_TEST_VERSION);
    EXPECT_EQ(registryText(L"Publisher"), L"Tarsel");
    EXPECT_TRUE(samePath(registryText(L"InstallLocation"), installFolder_));
    EXPECT_NE(registryText(L"UninstallString").find(L"Uninstall.exe"), std::wstring::npos);

    // The installed Pelorin, started as its shortcut starts it: it opens its window, finds
    // its help beside itself and keeps its settings in the user's folder.
    {
        ProgramUnderTest pelorin(installed(L"Pelorin.exe"), settingsFolder_);
        ASSERT_TRUE(pelorin.started()) << "error " << pelorin.startError();
        HWND window = pelorin.waitForWindow(L"Tarsel Pelorin", L"Tarsel Pelorin", 20000);
        ASSERT_NE(window, nullptr) << "the installed Pelorin showed no window";
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(kPelorinHelpCommand, 0), 0);
        EXPECT_TRUE(waitUntil([] { return FindWindowW(nullptr, L"Tarsel Pelorin Help"); }, 20000))
            << "the installed help did not open";
        closeWindowsTitled(L"Tarsel Pelorin Help");
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(kPelorinExit, 0), 0);
        DWORD exitCode = ~0u;
        ASSERT_TRUE(pelorin.waitForExit(20000, &exitCode)) << "Pelorin did not end";
        EXPECT_EQ(exitCode, 0u);
    }
    EXPECT_TRUE(exists(settingsFolder_ + L"\\Pelorin.INI"));
    EXPECT_FALSE(exists(installed(L"Pelorin.INI")));

    // The installed Orvane, opened and closed once: its files go to the user's folder, and
    // nothing it leaves keeps the uninstaller from removing the program folder.
    {
        ProgramUnderTest orvane(installed(L"Orvane.exe"), installFolder_);
        ASSERT_TRUE(orvane.started()) << "error " << orvane.startError();
        HWND window = orvane.waitForWindow(L"PELORIN", L"Tarsel Pelorin CE", 20000);
        ASSERT_NE(window, nullptr) << "the installed Orvane showed no window";
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(orvane.waitForExit(20000, nullptr)) << "Orvane did not end";
    }
    EXPECT_TRUE(exists(settingsFolder_ + L"\\Orvane\\Pelorin sources.txt"));
    EXPECT_TRUE(exists(settingsFolder_ + L"\\Orvane\\Pelorin.dat"));
    EXPECT_FALSE(exists(installed(L"Pelorin.dat"))) << "Orvane's settings beside the program";

    // Uninstalling removes what the installer made. The uninstaller runs from a copy of
    // itself and returns at once, so its work is waited for.
    ASSERT_EQ(runToEnd(installed(L"Uninstall.exe"), L"/S", kSetupLimitMs), 0u);
    waitUntil(
        [&] { return !exists(installFolder_) && !exists(menuFolder_) && !uninstallEntryExists(); },
        60000);
    EXPECT_FALSE(exists(installFolder_)) << narrow(installFolder_) << " is still there";
    EXPECT_FALSE(exists(menuFolder_)) << "the Start-menu folder is still there";
    EXPECT_FALSE(uninstallEntryExists()) << "the uninstall entry is still there";
    EXPECT_TRUE(exists(settingsFolder_ + L"\\Pelorin.INI")) << "the user's settings were removed";
}

// The zip holds the same files in one folder (its directory names them uncompressed).
TEST(ReleaseZip, HoldsTheInstalledFiles)
{
    std::string zip;
    ASSERT_TRUE(readFileBytes(windowsPathOf(PELORIN_RELEASE_ZIP), zip));
    for (const wchar_t* name : kInstalledFiles) {
        if (std::wstring(name) == L"Uninstall.exe")
            continue;  // made by the installer
        EXPECT_NE(zip.find("Tarsel Pelorin/" + narrow(name)), std::string::npos)
            << narrow(name) << " is not in the zip";
    }
}

}  // namespace
