#include "launcher_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager_command_line.h"

namespace {

struct ArgumentCase {
    std::vector<const char*> arguments;  // without the program name
    LauncherRequest expected;
};

// Only no arguments installs; the help switches show the usage; anything else, including a
// help switch with company, is refused rather than taken for an install.
TEST(ReadLauncherArguments, TellsInstallUsageAndBadArgumentsApart)
{
    const ArgumentCase cases[] = {
        {{}, LauncherRequest::Install},
        {{"/?"}, LauncherRequest::ShowUsage},
        {{"-?"}, LauncherRequest::ShowUsage},
        {{"/h"}, LauncherRequest::ShowUsage},
        {{"-H"}, LauncherRequest::ShowUsage},
        {{"--help"}, LauncherRequest::ShowUsage},
        {{"/help"}, LauncherRequest::ShowUsage},
        {{"/S"}, LauncherRequest::BadArguments},
        {{"package.ini"}, LauncherRequest::BadArguments},
        {{""}, LauncherRequest::BadArguments},
        {{"/?", "extra"}, LauncherRequest::BadArguments},
        {{"/??"}, LauncherRequest::BadArguments},
    };
    for (const ArgumentCase& c : cases) {
        std::vector<const char*> argv = {"Install.exe"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        for (const char* a : c.arguments) {
            shown += std::string(" '") + a + "'";
        }
        EXPECT_EQ(readLauncherArguments(static_cast<int>(argv.size()), argv.data()), c.expected)
            << "arguments:" << shown;
    }
}

// The usage names the program as it is called now and every exit code a script can see.
TEST(FormatUsage, NamesTheProgramTheSwitchAndTheExitCodes)
{
    char text[kLauncherTextSize];
    ASSERT_TRUE(formatUsage("Setup.exe", text, sizeof text));
    const std::string usage = text;
    EXPECT_EQ(usage.rfind("Usage: Setup.exe [/?]\n", 0), 0u) << usage;
    for (const char* part : {"/?", ".ini", "ActiveSync", "0 the application manager was started",
                             "1 the application manager", "2 the package description",
                             "3 the application", "4 unknown arguments"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
}

using Formatter = bool (*)(const char*, char*, std::size_t);

bool startFailedWithAccessDenied(const char* path, char* text, std::size_t size)
{
    return formatStartFailed(path, 5, "Access is denied.", text, size);
}

struct MessageCase {
    const char* name;
    Formatter format;
    const char* mustSay;
};

// Each failure names the exact file it looked for and says that nothing was installed; a
// buffer too small leaves an empty text rather than a cut path.
TEST(FailureMessages, NameTheFileAndSayNothingWasInstalled)
{
    const std::string longPath = "C:\\" + std::string(kModulePathLimit, 'x') + ".ini";
    const MessageCase cases[] = {
        {"manager missing", formatManagerMissing, "ActiveSync"},
        {"package missing", formatPackageMissing, "package description"},
        {"start failed", startFailedWithAccessDenied, "Access is denied. (error 5)"},
    };
    for (const MessageCase& c : cases) {
        for (const std::string& path : {std::string(kAppManagerPath), longPath}) {
            char text[kLauncherTextSize];
            ASSERT_TRUE(c.format(path.c_str(), text, sizeof text)) << c.name;
            const std::string message = text;
            EXPECT_NE(message.find("\n\n" + path + "\n\n"), std::string::npos) << c.name;
            EXPECT_NE(message.find(c.mustSay), std::string::npos) << c.name;
            EXPECT_NE(message.find("Nothing was installed."), std::string::npos) << c.name;
        }
        char tiny[16] = "untouched";
        EXPECT_FALSE(c.format(kAppManagerPath, tiny, sizeof tiny)) << c.name;
        EXPECT_STREQ(tiny, "") << c.name;
        EXPECT_FALSE(c.format(kAppManagerPath, tiny, 0)) << c.name;
    }
}

}  // namespace
