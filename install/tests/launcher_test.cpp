// Runs a copy of the launcher from a folder with blanks and a dot in its path, with stand-ins
// for ActiveSync's application manager and for programs planted where an unquoted manager path
// would lead, and checks who was started with which command line, what the launcher said and
// its exit code.
//
// The stand-ins go into the (private) prefix's C: drive and are removed again afterwards.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char kManagerFolder[] = "C:\\Program Files\\Microsoft ActiveSync";
const char kManagerPath[] = "C:\\Program Files\\Microsoft ActiveSync\\ceAppMgr.exe";

// Where process creation would look first if the manager's path were split at its blanks.
const char* const kPlantedPrograms[] = {"C:\\Program.exe", "C:\\Program Files\\Microsoft.exe"};

const char kStartRecordVariable[] = "PELORIN_STANDIN_LOG";
const char kLauncherName[] = "Orvane Setup.exe";
const char kExpectedIniName[] = "Orvane Setup.ini";

const DWORD kLauncherTimeoutMs = 30000;
const DWORD kStartTimeoutMs = 20000;
const DWORD kQuietWindowMs = 2000;  // how long we watch for a start that must not happen
const DWORD kSettleMs = 300;        // after the expected start, room for an unexpected second

// The build hands us its own (Unix) paths; Wine shows the Unix root as drive Z:.
std::string windowsPath(const char* buildPath)
{
    std::string path = buildPath;
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path;
    }
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

bool fileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A stand-in may still be ending when we clean up, and a running program can't be deleted.
bool deleteWithRetry(const std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) {
            return true;
        }
        Sleep(50);
    }
    return false;
}

std::string readWholeFile(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return text;
    }
    char chunk[1024];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    std::fclose(file);
    return text;
}

struct RecordedStart {
    std::string program;
    std::string commandLine;

    bool operator==(const RecordedStart& other) const
    {
        return program == other.program && commandLine == other.commandLine;
    }
};

void PrintTo(const RecordedStart& start, std::ostream* out)
{
    *out << "{program: " << start.program << ", command line: " << start.commandLine << "}";
}

std::vector<RecordedStart> parseStarts(const std::string& record)
{
    std::vector<RecordedStart> starts;
    std::size_t lineStart = 0;
    while (lineStart < record.size()) {
        std::size_t lineEnd = record.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            break;  // a line still being written
        }
        const std::string line = record.substr(lineStart, lineEnd - lineStart);
        const std::size_t tab = line.find('\t');
        starts.push_back(tab == std::string::npos
                             ? RecordedStart{line, ""}
                             : RecordedStart{line.substr(0, tab), line.substr(tab + 1)});
        lineStart = lineEnd + 1;
    }
    return starts;
}

class LauncherFixture : public testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        char longTemp[MAX_PATH];
        const DWORD longLength = GetLongPathNameA(temp, longTemp, MAX_PATH);
        const std::string tempDir = (longLength > 0 && longLength < MAX_PATH) ? longTemp : temp;

        workDir_ = tempDir + "pelorin install " + std::to_string(GetCurrentProcessId());
        launcherDir_ = workDir_ + "\\My Files.v2";
        ASSERT_TRUE(CreateDirectoryA(workDir_.c_str(), nullptr)) << workDir_;
        ASSERT_TRUE(CreateDirectoryA(launcherDir_.c_str(), nullptr)) << launcherDir_;
        launcherPath_ = launcherDir_ + "\\" + kLauncherName;
        ASSERT_TRUE(
            CopyFileA(windowsPath(INSTALL_LAUNCHER_EXE).c_str(), launcherPath_.c_str(), TRUE))
            << "copying the launcher to " << launcherPath_;

        startRecordPath_ = workDir_ + "\\starts.txt";
        outputPath_ = workDir_ + "\\launcher output.txt";
        ASSERT_TRUE(SetEnvironmentVariableA(kStartRecordVariable, startRecordPath_.c_str()));
    }

    void TearDown() override
    {
        for (const std::string& path : planted_) {
            EXPECT_TRUE(deleteWithRetry(path)) << "could not remove " << path;
        }
        if (createdManagerFolder_) {
            EXPECT_TRUE(RemoveDirectoryA(kManagerFolder)) << kManagerFolder;
        }
        SetEnvironmentVariableA(kStartRecordVariable, nullptr);
        deleteWithRetry(launcherPath_);
        if (!iniPath_.empty()) {
            deleteWithRetry(iniPath_);
        }
        deleteWithRetry(startRecordPath_);
        deleteWithRetry(outputPath_);
        RemoveDirectoryA(launcherDir_.c_str());
        RemoveDirectoryA(workDir_.c_str());
    }

    // Never replaces a program that is not ours.
    void plantStandIn(const char* path)
    {
        ASSERT_FALSE(fileExists(path)) << path << " already exists; not replacing it";
        ASSERT_TRUE(CopyFileA(windowsPath(INSTALL_STANDIN_EXE).c_str(), path, TRUE)) << path;
        planted_.push_back(path);
    }

    void installManager()
    {
        if (!fileExists(kManagerFolder)) {
            ASSERT_TRUE(CreateDirectoryA(kManagerFolder, nullptr)) << kManagerFolder;
            createdManagerFolder_ = true;
        }
        plantStandIn(kManagerPath);
    }

    // A package description beside the launcher copy, under the launcher's base name.
    void writePackageDescription()
    {
        const std::string path = launcherDir_ + "\\" + kExpectedIniName;
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fputs("[CEAppManager]\r\nVersion = 1.0\r\nComponent = Orvane\r\n", file);
        std::fclose(file);
        iniPath_ = path;
    }

    // Runs the launcher copy with its output going to a file. A message box it shows is read
    // (caption and texts) and answered with OK, so a failing run ends instead of waiting for
    // a user; `boxText` is empty when none appeared.
    void runLauncher(const std::string& arguments, DWORD* exitCode, std::string* output,
                     std::string* boxText)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE out = CreateFileA(outputPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(out, INVALID_HANDLE_VALUE);
        HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(in, INVALID_HANDLE_VALUE);

        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = out;
        std::string commandLine = "\"" + launcherPath_ + "\"";
        if (!arguments.empty()) {
            commandLine += " " + arguments;
        }
        PROCESS_INFORMATION process = {};
        const BOOL started = CreateProcessA(launcherPath_.c_str(), &commandLine[0], nullptr,
                                            nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
        const DWORD startError = GetLastError();
        CloseHandle(out);
        CloseHandle(in);
        ASSERT_TRUE(started) << "starting " << launcherPath_ << ": error " << startError;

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
                PostMessageA(box, WM_COMMAND, IDOK, 0);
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
                char className[32] = {};
                GetClassNameA(window, className, sizeof className);
                if (owner == s->processId && IsWindowVisible(window) &&
                    std::strcmp(className, "#32770") == 0) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // "caption|text of each child", enough to check what the box says.
    static std::string dialogTexts(HWND box)
    {
        char caption[256] = {};
        GetWindowTextA(box, caption, sizeof caption);
        std::string texts = caption;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM param) -> BOOL {
                char text[2048] = {};
                GetWindowTextA(child, text, sizeof text);
                *reinterpret_cast<std::string*>(param) += std::string("|") + text;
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

    std::string workDir_;
    std::string launcherDir_;
    std::string launcherPath_;
    std::string startRecordPath_;
    std::string outputPath_;
    std::string iniPath_;
    std::vector<std::string> planted_;
    bool createdManagerFolder_ = false;
};

enum class Expect { Started, ManagerMissing, PackageMissing, Usage, BadArguments };

struct Scenario {
    const char* name;
    bool managerInstalled;
    bool programsPlanted;
    bool packagePresent;
    const char* arguments;
    Expect expect;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class LauncherRun : public LauncherFixture, public testing::WithParamInterface<Scenario> {};

// The launcher starts the manager and nothing else, handing it the quoted INI path of its
// own name, and ends silently with code 0. When the manager or the package description is
// missing it starts nothing, shows a box naming the file it looked for and ends non-zero;
// "/?" prints the usage and starts nothing; unknown arguments are refused the same way.
TEST_P(LauncherRun, StartsOnlyTheManagerOrSaysWhyNot)
{
    const Scenario& scenario = GetParam();
    if (scenario.managerInstalled) {
        ASSERT_NO_FATAL_FAILURE(installManager());
    }
    if (scenario.programsPlanted) {
        for (const char* path : kPlantedPrograms) {
            ASSERT_NO_FATAL_FAILURE(plantStandIn(path));
        }
    }
    if (scenario.packagePresent) {
        ASSERT_NO_FATAL_FAILURE(writePackageDescription());
    }

    DWORD exitCode = 12345;
    std::string output, boxText;
    ASSERT_NO_FATAL_FAILURE(runLauncher(scenario.arguments, &exitCode, &output, &boxText));

    const std::string caption = "Install Tarsel Pelorin CE|";
    const std::string iniPath = launcherDir_ + "\\" + kExpectedIniName;
    std::vector<RecordedStart> expected;
    switch (scenario.expect) {
    case Expect::Started:
        EXPECT_EQ(exitCode, 0u);
        EXPECT_EQ(output, "");
        EXPECT_EQ(boxText, "");
        expected.push_back(
            {kManagerPath, std::string("\"") + kManagerPath + "\" \"" + iniPath + "\""});
        break;
    case Expect::ManagerMissing:
        EXPECT_EQ(exitCode, 1u);
        EXPECT_EQ(boxText.rfind(caption, 0), 0u) << boxText;
        EXPECT_NE(boxText.find(std::string("\n\n") + kManagerPath + "\n\n"), std::string::npos)
            << boxText;
        EXPECT_NE(boxText.find("Nothing was installed."), std::string::npos) << boxText;
        EXPECT_NE(output.find(kManagerPath), std::string::npos) << output;
        break;
    case Expect::PackageMissing:
        EXPECT_EQ(exitCode, 2u);
        EXPECT_EQ(boxText.rfind(caption, 0), 0u) << boxText;
        EXPECT_NE(boxText.find("\n\n" + iniPath + "\n\n"), std::string::npos) << boxText;
        EXPECT_NE(output.find(iniPath), std::string::npos) << output;
        break;
    case Expect::Usage:
    case Expect::BadArguments:
        EXPECT_EQ(exitCode, scenario.expect == Expect::Usage ? 0u : 4u);
        EXPECT_EQ(boxText, "");
        EXPECT_EQ(output.rfind(std::string("Usage: ") + kLauncherName + " [/?]", 0), 0u) << output;
        break;
    }
    EXPECT_EQ(collectStarts(expected.size()), expected);
}

const Scenario kScenarios[] = {
    {"ManagerInstalled", true, false, true, "", Expect::Started},
    {"ManagerAndPlantedPrograms", true, true, true, "", Expect::Started},
    {"OnlyPlantedPrograms", false, true, true, "", Expect::ManagerMissing},
    {"NothingInstalled", false, false, true, "", Expect::ManagerMissing},
    {"NoPackageDescription", true, false, false, "", Expect::PackageMissing},
    {"UsageAsked", true, false, true, "/?", Expect::Usage},
    {"UnknownArgument", true, false, true, "/S", Expect::BadArguments},
};

INSTANTIATE_TEST_SUITE_P(Installs, LauncherRun, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
