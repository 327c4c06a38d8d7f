#include "manager_command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Both paths travel quoted, so neither blanks in the manager's folder nor blanks in the
// launcher's folder split them.
TEST(FormatManagerCommandLine, QuotesTheManagerAndTheIniPath)
{
    char commandLine[kManagerCommandLineBufferSize];
    ASSERT_TRUE(formatManagerCommandLine(kAppManagerPath, "C:\\My Files\\Setup.ini", commandLine,
                                         sizeof commandLine));
    EXPECT_STREQ(commandLine, "\"C:\\Program Files\\Microsoft ActiveSync\\ceAppMgr.exe\" "
                              "\"C:\\My Files\\Setup.ini\"");
}

// The longest INI path the launcher can derive still fits, with nothing lost at the end.
TEST(FormatManagerCommandLine, LongestIniPathFits)
{
    const std::string iniPath = "C:\\" + std::string(kIniPathBufferSize - 1 - 3, 'd');
    char commandLine[kManagerCommandLineBufferSize];
    ASSERT_TRUE(formatManagerCommandLine(kAppManagerPath, iniPath.c_str(), commandLine,
                                         sizeof commandLine));
    EXPECT_EQ(std::string(commandLine),
              "\"" + std::string(kAppManagerPath) + "\" \"" + iniPath + "\"");
    EXPECT_EQ(std::strlen(commandLine), kManagerCommandLineBufferSize - 1);
}

// A cut command line would start the manager with a wrong package path, so it is refused.
TEST(FormatManagerCommandLine, RefusesATextThatDoesNotFit)
{
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(formatManagerCommandLine(kAppManagerPath, "C:\\x.ini", buffer, 12));
    EXPECT_EQ(buffer[0], '\0');
    for (std::size_t i = 12; i < sizeof buffer; ++i) {
        EXPECT_EQ(buffer[i], '#') << "byte " << i;
    }
}

}  // namespace
