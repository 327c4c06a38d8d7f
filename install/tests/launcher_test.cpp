// Runs a copy of the launcher from a folder with blanks and a dot in its path (or one with
// letters outside any ANSI code page), with stand-ins for the device application manager at
// each place it may be and for programs planted where an unquoted manager path would lead,
// and checks who was started with which command line, what the launcher said, whether it
// showed a box, and its exit code.
//
// The stand-ins go into the (private) prefix's C: drive and registry and are removed again
// afterwards.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

namespace {

const wchar_t kManagerFolder[] = L"C:\\Program Files\\Microsoft ActiveSync";
const wchar_t kManagerPath[] = L"C:\\Program Files\\Microsoft ActiveSync\\ceAppMgr.exe";
const wchar_t kAppPathsKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

// Where process creation would look first if the manager's path were split at its blanks.
const wchar_t* const kPlantedPrograms[] = {L"C:\\Program.exe", L"C:\\Program Files\\Microsoft.exe"};

const wchar_t kStartRecordVariable[] = L"PELORIN_STANDIN_LOG";
const wchar_t kLauncherName[] = L"Orvane Setup.exe";
const wchar_t kExpectedIniName[] = L"Orvane Setup.ini";

// The launcher's folder: plain, or one a user with a Japanese and Greek profile name gets.
const wchar_t kPlainFolder[] = L"My Files.v2";
const wchar_t kForeignFolder[] = L"\u65E5\u672C\u8A9E \u0395\u03BB\u03BB\u03AC\u03B4\u03B1";

const DWORD kLauncherTimeoutMs = 30000;
const DWORD kStartTimeoutMs = 20000;
const DWORD kQuietWindowMs = 2000;  // how long we watch for a start that must not happen
const DWORD kSettleMs = 300;        // after the expected start, room for an unexpected second

// The build hands us its own (Unix) paths; Wine shows the Unix root as drive Z:.
std::wstring windowsPath(const char* buildPath)
{
    std::wstring path;
    for (const char* p = buildPath; *p; ++p) {
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    }
    if (!path.empty() && path[0] == L'\\') {
        path = L"Z:" + path;
    }
    return path;
}

bool fileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A stand-in may still be ending when we clean up, and a running program can't be deleted.
bool deleteWithRetry(const std::wstring& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) {
            return true;
        }
        Sleep(50);
    }
    return false;
}

// The file's UTF-8 text as UTF-16.
std::wstring readWholeFile(const std::wstring& path)
{
    std::string bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return L"";
    }
    char chunk[1024];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
    }
    std::fclose(file);
    if (bytes.empty()) {
        return L"";
    }
    std::wstring text(bytes.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                           &text[0], static_cast<int>(text.size()));
    text.resize(length > 0 ? length : 0);
    return text;
}

struct RecordedStart {
    std::wstring program;
    std::wstring commandLine;

    bool operator==(const RecordedStart& other) const
    {
        return program == other.program && commandLine == other.commandLine;
    }
};

void PrintTo(const RecordedStart& start, std::ostream* out)
{
    *out << "{program: " << testing::PrintToString(start.program)
         << ", command line: " << testing::PrintToString(start.commandLine) << "}";
}

std::vector<RecordedStart> parseStarts(const std::wstring& record)
{
    std::vector<RecordedStart> starts;
    std::size_t lineStart = 0;
    while (lineStart < record.size()) {
        std::size_t lineEnd = record.find(L'\n', lineStart);
        if (lineEnd == std::wstring::npos) {
            break;  // a line still being written
        }
        const std::wstring line = record.substr(lineStart, lineEnd - lineStart);
        const std::size_t tab = line.find(L'\t');
        starts.push_back(tab == std::wstring::npos
                             ? RecordedStart{line, L""}
                             : RecordedStart{line.substr(0, tab), line.substr(tab + 1)});
        lineStart = lineEnd + 1;
    }
    return starts;
}

// How the launcher is started: as Explorer does (a console of its own, which closes with
// it), or from a console window or script (sharing the caller's console).
enum class StartedFrom { Explorer, Console };

class LauncherFixture : public testing::Test {
protected:
    // The launcher's copy goes into <temp>\pelorin install <pid>\<folder>.
    void prepare(const wchar_t* folder)
    {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        wchar_t longTemp[MAX_PATH];
        const DWORD longLength = GetLongPathNameW(temp, longTemp, MAX_PATH);
        const std::wstring tempDir = (longLength > 0 && longLength < MAX_PATH) ? longTemp : temp;

        workDir_ = tempDir + L"pelorin install " + std::to_wstring(GetCurrentProcessId());
        launcherDir_ = workDir_ + L"\\" + folder;
        ASSERT_TRUE(CreateDirectoryW(workDir_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(launcherDir_.c_str(), nullptr));
        launcherPath_ = launcherDir_ + L"\\" + kLauncherName;
        ASSERT_TRUE(
            CopyFileW(windowsPath(INSTALL_LAUNCHER_EXE).c_str(), launcherPath_.c_str(), TRUE))
            << "copying the launcher";

        startRecordPath_ = workDir_ + L"\\starts.txt";
        outputPath_ = workDir_ + L"\\launcher output.txt";
        ASSERT_TRUE(SetEnvironmentVariableW(kStartRecordVariable, startRecordPath_.c_str()));
    }

    void TearDown() override
    {
        for (const std::wstring& path : planted_) {
            EXPECT_TRUE(deleteWithRetry(path)) << "could not remove a stand-in";
        }
        for (auto folder = createdFolders_.rbegin(); folder != createdFolders_.rend(); ++folder) {
            EXPECT_TRUE(RemoveDirectoryW(folder->c_str()));
        }
        if (createdAppPathsKey_) {
            EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAppPathsKey), ERROR_SUCCESS);
        }
        SetEnvironmentVariableW(kStartRecordVariable, nullptr);
        if (workDir_.empty()) {
            return;
        }
        deleteWithRetry(launcherPath_);
        if (!iniPath_.empty()) {
            deleteWithRetry(iniPath_);
        }
        deleteWithRetry(startRecordPath_);
        deleteWithRetry(outputPath_);
        RemoveDirectoryW(launcherDir_.c_str());
        RemoveDirectoryW(workDir_.c_str());
    }

    // Never replaces a program that is not ours.
    void plantStandIn(const std::wstring& path)
    {
        ASSERT_FALSE(fileExists(path)) << "a file is already there; not replacing it";
        ASSERT_TRUE(CopyFileW(windowsPath(INSTALL_STANDIN_EXE).c_str(), path.c_str(), TRUE));
        planted_.push_back(path);
    }

    void makeFolder(const std::wstring& folder)
    {
        if (!fileExists(folder)) {
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
            createdFolders_.push_back(folder);
        }
    }

    // ActiveSync at its fixed place.
    void installManager()
    {
        ASSERT_NO_FATAL_FAILURE(makeFolder(kManagerFolder));
        ASSERT_NO_FATAL_FAILURE(plantStandIn(kManagerPath));
    }

    // A manager somewhere else, named in App Paths (the prefix's own registry).
    void registerManager(const std::wstring& path, bool quoted)
    {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        createdAppPathsKey_ = disposition == REG_CREATED_NEW_KEY;
        const std::wstring value = quoted ? L"\"" + path + L"\"" : path;
        const LONG set =
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        ASSERT_TRUE(createdAppPathsKey_) << "App Paths already names a manager; not replacing it";
        ASSERT_EQ(set, ERROR_SUCCESS);
    }

    std::wstring registeredManagerPath() const
    {
        return workDir_ + L"\\\u540C\u6B65 Sync\\CEAppMgr.exe";
    }

    std::wstring deviceCenterManagerPath() const
    {
        wchar_t windows[MAX_PATH];
        GetWindowsDirectoryW(windows, MAX_PATH);
        return std::wstring(windows) + L"\\WindowsMobile\\CEAppMgr.exe";
    }

    // A package description beside the launcher copy, under the launcher's base name.
    void writePackageDescription()
    {
        const std::wstring path = launcherDir_ + L"\\" + kExpectedIniName;
        FILE* file = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fputs("[CEAppManager]\r\nVersion = 1.0\r\nComponent = Orvane\r\n", file);
        std::fclose(file);
        iniPath_ = path;
    }

    // Runs the launcher copy with its output going to a file. A message box it shows is read
    // (caption and texts) and answered with OK, so a failing run ends instead of waiting for
    // a user; `boxText` is empty when none appeared.
    void runLauncher(const std::wstring& arguments, StartedFrom from, DWORD* exitCode,
                     std::wstring* output, std::wstring* boxText)
    {
        if (from == StartedFrom::Console) {
            // The console a prompt or script would share with the launcher.
            // Under Wine a test started from a Unix pipe has a console that lists no one;
            // one of its own is made in its place.
            DWORD processes[4];
            if (GetConsoleProcessList(processes, 4) == 0) {
                FreeConsole();
                ASSERT_TRUE(AllocConsole()) << "error " << GetLastError();
                ASSERT_GE(GetConsoleProcessList(processes, 4), 1u);
            }
        }
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE out = CreateFileW(outputPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(out, INVALID_HANDLE_VALUE);
        HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(in, INVALID_HANDLE_VALUE);

        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = out;
        std::wstring commandLine = L"\"" + launcherPath_ + L"\"";
        if (!arguments.empty()) {
            commandLine += L" " + arguments;
        }
        const DWORD flags = from == StartedFrom::Explorer ? CREATE_NEW_CONSOLE : 0;
        PROCESS_INFORMATION process = {};
        const BOOL started =
            CreateProcessW(launcherPath_.c_str(), &commandLine[0], nullptr, nullptr, TRUE, flags,
                           nullptr, nullptr, &startup, &process);
        const DWORD startError = GetLastError();
        CloseHandle(out);
        CloseHandle(in);
        ASSERT_TRUE(started) << "starting the launcher: error " << startError;

        boxText->clear();
        DWORD waited = WAIT_TIMEOUT;
        const DWORD begin = GetTickCount();
        while (GetTickCount() - begin < kLauncherTimeoutMs) {
            waited = WaitForSingleObject(process.hProcess, 50);
            if (waited == WAIT_OBJECT_0) {
                break;
            }
            HWND box = findDialogOf(process.dwProcessId);
            if (box != nullptr) {
                if (boxText->empty()) {
                    *boxText = dialogTexts(box);
                }
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
        }
        if (waited != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
        }
        GetExitCodeProcess(process.hProcess, exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_EQ(waited, WAIT_OBJECT_0) << "the launcher did not end";
        *output = readWholeFile(outputPath_);
    }

    static HWND findDialogOf(DWORD processId)
    {
        struct Search {
            DWORD processId;
            HWND found;
        } search = {processId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t className[32] = {};
                GetClassNameW(window, className, 32);
                if (owner == s->processId && IsWindowVisible(window) &&
                    std::wcscmp(className, L"#32770") == 0) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // "caption|text of each child", enough to check what the box says.
    static std::wstring dialogTexts(HWND box)
    {
        wchar_t caption[256] = {};
        GetWindowTextW(box, caption, 256);
        std::wstring texts = caption;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM param) -> BOOL {
                wchar_t text[2048] = {};
                GetWindowTextW(child, text, 2048);
                *reinterpret_cast<std::wstring*>(param) += std::wstring(L"|") + text;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        return texts;
    }

    // The launcher does not wait for what it starts, so the starts are collected afterwards.
    std::vector<RecordedStart> collectStarts(std::size_t expected)
    {
        const DWORD waitMs = expected > 0 ? kStartTimeoutMs : kQuietWindowMs;
        const DWORD begin = GetTickCount();
        std::vector<RecordedStart> starts;
        do {
            starts = parseStarts(readWholeFile(startRecordPath_));
            if (expected > 0 && starts.size() >= expected) {
                Sleep(kSettleMs);
                return parseStarts(readWholeFile(startRecordPath_));
            }
            Sleep(50);
        } while (GetTickCount() - begin < waitMs);
        return starts;
    }

    std::wstring workDir_;
    std::wstring launcherDir_;
    std::wstring launcherPath_;
    std::wstring startRecordPath_;
    std::wstring outputPath_;
    std::wstring iniPath_;
    std::vector<std::wstring> planted_;
    std::vector<std::wstring> createdFolders_;
    bool createdAppPathsKey_ = false;
};

enum class Expect { Started, ManagerMissing, PackageMissing, Usage, BadArguments };

// Where the application manager is, if anywhere.
enum class Manager { None, ActiveSync, Registered, RegisteredQuoted, DeviceCenter, Everywhere };

struct Scenario {
    const char* name;
    Manager manager;
    bool programsPlanted;
    bool packagePresent;
    const wchar_t* arguments;
    Expect expect;
    const wchar_t* folder = kPlainFolder;
    StartedFrom from = StartedFrom::Explorer;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class LauncherRun : public LauncherFixture, public testing::WithParamInterface<Scenario> {};

// The launcher starts the manager and nothing else, handing it the quoted INI path of its
// own name, and ends silently with code 0. It finds the manager through App Paths, then in
// the device center's folder, then at ActiveSync's place. When the manager or the package
// description is missing it starts nothing, prints what it looked for and ends non-zero; in a
// box too when started as from Explorer, never when started from a console or script. "/?"
// prints the usage and starts nothing; an unknown argument is named and refused.
TEST_P(LauncherRun, StartsOnlyTheManagerOrSaysWhyNot)
{
    const Scenario& scenario = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(scenario.folder));
    std::wstring managerPath;
    const bool everywhere = scenario.manager == Manager::Everywhere;
    if (scenario.manager == Manager::ActiveSync || everywhere) {
        ASSERT_NO_FATAL_FAILURE(installManager());
        managerPath = kManagerPath;
    }
    if (scenario.manager == Manager::DeviceCenter || everywhere) {
        const std::wstring path = deviceCenterManagerPath();
        ASSERT_NO_FATAL_FAILURE(makeFolder(path.substr(0, path.rfind(L'\\'))));
        ASSERT_NO_FATAL_FAILURE(plantStandIn(path));
        managerPath = path;
    }
    if (scenario.manager == Manager::Registered || scenario.manager == Manager::RegisteredQuoted ||
        everywhere) {
        const std::wstring path = registeredManagerPath();
        ASSERT_NO_FATAL_FAILURE(makeFolder(path.substr(0, path.rfind(L'\\'))));
        ASSERT_NO_FATAL_FAILURE(plantStandIn(path));
        ASSERT_NO_FATAL_FAILURE(
            registerManager(path, scenario.manager == Manager::RegisteredQuoted));
        managerPath = path;
    }
    if (scenario.programsPlanted) {
        for (const wchar_t* path : kPlantedPrograms) {
            ASSERT_NO_FATAL_FAILURE(plantStandIn(path));
        }
    }
    if (scenario.packagePresent) {
        ASSERT_NO_FATAL_FAILURE(writePackageDescription());
    }

    DWORD exitCode = 12345;
    std::wstring output, boxText;
    ASSERT_NO_FATAL_FAILURE(
        runLauncher(scenario.arguments, scenario.from, &exitCode, &output, &boxText));

    const std::wstring caption = L"Install Tarsel Pelorin CE|";
    const std::wstring iniPath = launcherDir_ + L"\\" + kExpectedIniName;
    const bool boxWanted = scenario.from == StartedFrom::Explorer;
    std::vector<RecordedStart> expected;
    switch (scenario.expect) {
    case Expect::Started:
        EXPECT_EQ(exitCode, 0u);
        EXPECT_EQ(output, L"");
        EXPECT_EQ(boxText, L"");
        expected.push_back({managerPath, L"\"" + managerPath + L"\" \"" + iniPath + L"\""});
        break;
    case Expect::ManagerMissing:
        EXPECT_EQ(exitCode, 1u);
        // Every place it looked at, one a line.
        for (const std::wstring& place : {deviceCenterManagerPath(), std::wstring(kManagerPath)}) {
            EXPECT_NE(output.find(L"\n" + place + L"\n"), std::wstring::npos) << output;
            if (boxWanted) {
                EXPECT_NE(boxText.find(L"\n" + place + L"\n"), std::wstring::npos) << boxText;
            }
        }
        EXPECT_NE(output.find(L"Nothing was installed."), std::wstring::npos) << output;
        if (boxWanted) {
            EXPECT_EQ(boxText.rfind(caption, 0), 0u) << boxText;
            EXPECT_NE(boxText.find(L"Nothing was installed."), std::wstring::npos) << boxText;
        } else {
            EXPECT_EQ(boxText, L"");
        }
        break;
    case Expect::PackageMissing:
        EXPECT_EQ(exitCode, 2u);
        EXPECT_NE(output.find(L"\n\n" + iniPath + L"\n\n"), std::wstring::npos) << output;
        if (boxWanted) {
            EXPECT_EQ(boxText.rfind(caption, 0), 0u) << boxText;
            EXPECT_NE(boxText.find(L"\n\n" + iniPath + L"\n\n"), std::wstring::npos) << boxText;
        } else {
            EXPECT_EQ(boxText, L"");
        }
        break;
    case Expect::Usage:
        EXPECT_EQ(exitCode, 0u);
        EXPECT_EQ(boxText, L"");
        EXPECT_EQ(output.rfind(std::wstring(L"Usage: ") + kLauncherName + L" [/?]", 0), 0u)
            << output;
        break;
    case Expect::BadArguments:
        EXPECT_EQ(exitCode, 4u);
        EXPECT_EQ(boxText, L"");
        EXPECT_EQ(output.rfind(std::wstring(L"Unknown argument: \"") + scenario.arguments +
                                   L"\"\n\nUsage: " + kLauncherName + L" [/?]",
                               0),
                  0u)
            << output;
        break;
    }
    EXPECT_EQ(collectStarts(expected.size()), expected);
}

const Scenario kScenarios[] = {
    {"ManagerInstalled", Manager::ActiveSync, false, true, L"", Expect::Started},
    {"ManagerAndPlantedPrograms", Manager::ActiveSync, true, true, L"", Expect::Started},
    {"OnlyPlantedPrograms", Manager::None, true, true, L"", Expect::ManagerMissing},
    {"NothingInstalled", Manager::None, false, true, L"", Expect::ManagerMissing},
    {"NoPackageDescription", Manager::ActiveSync, false, false, L"", Expect::PackageMissing},
    {"UsageAsked", Manager::ActiveSync, false, true, L"/?", Expect::Usage},
    {"UnknownArgument", Manager::ActiveSync, false, true, L"/S", Expect::BadArguments},
    {"UnknownForeignArgument", Manager::ActiveSync, false, true, L"/\u00E9\u65E5",
     Expect::BadArguments},
    {"ForeignFolder", Manager::ActiveSync, false, true, L"", Expect::Started, kForeignFolder},
    {"ForeignFolderNoPackage", Manager::ActiveSync, false, false, L"", Expect::PackageMissing,
     kForeignFolder},
    {"Registered", Manager::Registered, false, true, L"", Expect::Started, kForeignFolder},
    {"RegisteredQuoted", Manager::RegisteredQuoted, true, true, L"", Expect::Started},
    {"DeviceCenter", Manager::DeviceCenter, false, true, L"", Expect::Started},
    {"RegisteredFirst", Manager::Everywhere, false, true, L"", Expect::Started},
    {"FromConsoleNothingInstalled", Manager::None, false, true, L"", Expect::ManagerMissing,
     kPlainFolder, StartedFrom::Console},
    {"FromConsoleNoPackage", Manager::ActiveSync, false, false, L"", Expect::PackageMissing,
     kForeignFolder, StartedFrom::Console},
    {"FromConsoleStarted", Manager::DeviceCenter, false, true, L"", Expect::Started, kPlainFolder,
     StartedFrom::Console},
};

INSTANTIATE_TEST_SUITE_P(Installs, LauncherRun, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
