#include "launcher_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini_path.h"
#include "manager_lookup.h"

namespace {

struct ArgumentCase {
    std::vector<const wchar_t*> arguments;  // without the program name
    LauncherRequest expected;
    int badArgument;  // index in argv of the argument to name
};

// Only no arguments installs; the help switches show the usage; anything else, including a
// help switch with company, is refused rather than taken for an install, naming the first
// argument that was not understood.
TEST(ReadLauncherArguments, TellsInstallUsageAndBadArgumentsApart)
{
    const ArgumentCase cases[] = {
        {{}, LauncherRequest::Install, 0},
        {{L"/?"}, LauncherRequest::ShowUsage, 0},
        {{L"-?"}, LauncherRequest::ShowUsage, 0},
        {{L"/h"}, LauncherRequest::ShowUsage, 0},
        {{L"-H"}, LauncherRequest::ShowUsage, 0},
        {{L"--help"}, LauncherRequest::ShowUsage, 0},
        {{L"/help"}, LauncherRequest::ShowUsage, 0},
        {{L"/S"}, LauncherRequest::BadArguments, 1},
        {{L"package.ini"}, LauncherRequest::BadArguments, 1},
        {{L""}, LauncherRequest::BadArguments, 1},
        {{L"/?", L"extra"}, LauncherRequest::BadArguments, 2},
        {{L"/??"}, LauncherRequest::BadArguments, 1},
        {{L"/S", L"/?"}, LauncherRequest::BadArguments, 1},
        {{L"\u65E5\u672C"}, LauncherRequest::BadArguments, 1},
    };
    for (const ArgumentCase& c : cases) {
        std::vector<const wchar_t*> argv = {L"Install.exe"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        testing::Message shown;
        for (const wchar_t* a : c.arguments) {
            shown << " '" << a << "'";
        }
        int bad = -1;
        EXPECT_EQ(readLauncherArguments(static_cast<int>(argv.size()), argv.data(), &bad),
                  c.expected)
            << "arguments:" << shown;
        EXPECT_EQ(bad, c.badArgument) << "arguments:" << shown;
        EXPECT_EQ(readLauncherArguments(static_cast<int>(argv.size()), argv.data()), c.expected);
    }
}

// The line for unknown arguments names the argument as given.
TEST(FormatUnknownArgument, NamesTheArgument)
{
    wchar_t text[kLauncherTextSize];
    ASSERT_TRUE(formatUnknownArgument(L"/S", text, kLauncherTextSize));
    EXPECT_EQ(std::wstring(text), L"Unknown argument: \"/S\"\n\n");
    ASSERT_TRUE(formatUnknownArgument(L"", text, kLauncherTextSize));
    EXPECT_EQ(std::wstring(text), L"Unknown argument: \"\"\n\n");
    wchar_t tiny[8] = L"x";
    EXPECT_FALSE(formatUnknownArgument(L"/S", tiny, 8));
    EXPECT_STREQ(tiny, L"");
}

struct ConsoleCase {
    unsigned long processes;
    bool box;
};

// No console, or one the launcher has to itself (Explorer made it), is gone when the launcher
// ends: only then a box. Sharing a console with a prompt or a script: the printed text stays.
TEST(FailureNeedsMessageBox, OnlyWhenNoOneElseSeesTheConsole)
{
    const ConsoleCase cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {64, false}};
    for (const ConsoleCase& c : cases) {
        EXPECT_EQ(failureNeedsMessageBox(c.processes), c.box) << c.processes << " processes";
    }
}

// The usage names the program as it is called now and every exit code a script can see.
TEST(FormatUsage, NamesTheProgramTheSwitchAndTheExitCodes)
{
    wchar_t text[kLauncherTextSize];
    ASSERT_TRUE(formatUsage(L"Setup.exe", text, kLauncherTextSize));
    const std::wstring usage = text;
    EXPECT_EQ(usage.rfind(L"Usage: Setup.exe [/?]\n", 0), 0u) << usage;
    for (const wchar_t* part :
         {L"/?", L".ini", L"ActiveSync", L"0 the application manager was started",
          L"1 the application manager", L"2 the package description", L"3 the application",
          L"4 unknown arguments"}) {
        EXPECT_NE(usage.find(part), std::wstring::npos) << part;
    }
}

using Formatter = bool (*)(const wchar_t*, wchar_t*, std::size_t);

bool startFailedWithAccessDenied(const wchar_t* path, wchar_t* text, std::size_t size)
{
    return formatStartFailed(path, 5, L"Access is denied.", text, size);
}

bool managerMissingAtOnePlace(const wchar_t* path, wchar_t* text, std::size_t size)
{
    return formatManagerMissing(&path, 1, text, size);
}

struct MessageCase {
    const char* name;
    Formatter format;
    const wchar_t* mustSay;
};

// Each failure names the exact file it looked for and says that nothing was installed; a
// buffer too small leaves an empty text rather than a cut path.
TEST(FailureMessages, NameTheFileAndSayNothingWasInstalled)
{
    const std::wstring longPath = L"C:\\" + std::wstring(kModulePathLimit, L'x') + L".ini";
    const std::wstring foreignPath =
        L"C:\\Users\\\u65E5\u672C\u8A9E \u0395\u03BB\u03BB\u03AC\u03B4\u03B1\\Install.ini";
    const MessageCase cases[] = {
        {"manager missing", managerMissingAtOnePlace, L"ActiveSync"},
        {"package missing", formatPackageMissing, L"package description"},
        {"start failed", startFailedWithAccessDenied, L"Access is denied. (error 5)"},
    };
    for (const MessageCase& c : cases) {
        for (const std::wstring& path :
             {std::wstring(kActiveSyncManagerPath), longPath, foreignPath}) {
            wchar_t text[kLauncherTextSize];
            ASSERT_TRUE(c.format(path.c_str(), text, kLauncherTextSize)) << c.name;
            const std::wstring message = text;
            EXPECT_NE(message.find(L"\n\n" + path + L"\n\n"), std::wstring::npos) << c.name;
            EXPECT_NE(message.find(c.mustSay), std::wstring::npos) << c.name;
            EXPECT_NE(message.find(L"Nothing was installed."), std::wstring::npos) << c.name;
        }
        wchar_t tiny[16] = L"untouched";
        EXPECT_FALSE(c.format(kActiveSyncManagerPath, tiny, 16)) << c.name;
        EXPECT_STREQ(tiny, L"") << c.name;
        EXPECT_FALSE(c.format(kActiveSyncManagerPath, tiny, 0)) << c.name;
    }
}

// Every place looked at is named, one a line, skipped places left out; a text that does not
// fit is refused whole, wherever it runs out.
TEST(FormatManagerMissing, ListsEveryPlaceLookedAt)
{
    const wchar_t* const places[] = {L"D:\\Sync\\CEAppMgr.exe", L"",
                                     L"C:\\Windows\\WindowsMobile\\CEAppMgr.exe",
                                     kActiveSyncManagerPath};
    wchar_t text[kLauncherTextSize];
    ASSERT_TRUE(formatManagerMissing(places, 4, text, kLauncherTextSize));
    const std::wstring message = text;
    const std::wstring listed = std::wstring(L"\n\nD:\\Sync\\CEAppMgr.exe\n") +
                                L"C:\\Windows\\WindowsMobile\\CEAppMgr.exe\n" +
                                kActiveSyncManagerPath + L"\n\n";
    EXPECT_NE(message.find(listed), std::wstring::npos) << message;
    EXPECT_NE(message.find(L"Windows Mobile Device Center"), std::wstring::npos);
    for (std::size_t size = 1; size <= message.size(); size += 7) {
        wchar_t cut[kLauncherTextSize];
        EXPECT_FALSE(formatManagerMissing(places, 4, cut, size)) << size;
        EXPECT_STREQ(cut, L"") << size;
    }
}

}  // namespace
