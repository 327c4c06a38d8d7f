#include "manager_command_line.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "manager_lookup.h"
#include <string>

namespace {

// Both paths travel quoted, so neither blanks in the manager's folder nor blanks in the
// launcher's folder split them.
TEST(FormatManagerCommandLine, QuotesTheManagerAndTheIniPath)
{
    wchar_t commandLine[kManagerCommandLineBufferSize];
    ASSERT_TRUE(formatManagerCommandLine(kActiveSyncManagerPath, L"C:\\My Files\\Setup.ini",
                                         commandLine, kManagerCommandLineBufferSize));
    EXPECT_STREQ(commandLine, L"\"C:\\Program Files\\Microsoft ActiveSync\\ceAppMgr.exe\" "
                              L"\"C:\\My Files\\Setup.ini\"");
}

// The longest manager and INI paths the launcher hands on still fit, with nothing lost at the end.
TEST(FormatManagerCommandLine, LongestIniPathFits)
{
    const std::wstring iniPath = L"C:\\" + std::wstring(kIniPathBufferSize - 1 - 3, L'd');
    const std::wstring managerPath = L"C:\\" + std::wstring(kManagerPathBufferSize - 1 - 3, L'm');
    wchar_t commandLine[kManagerCommandLineBufferSize];
    ASSERT_TRUE(formatManagerCommandLine(managerPath.c_str(), iniPath.c_str(), commandLine,
                                         kManagerCommandLineBufferSize));
    EXPECT_EQ(std::wstring(commandLine), L"\"" + managerPath + L"\" \"" + iniPath + L"\"");
    EXPECT_EQ(std::wcslen(commandLine), kManagerCommandLineBufferSize - 1);
}

// A cut command line would start the manager with a wrong package path, so it is refused.
TEST(FormatManagerCommandLine, RefusesATextThatDoesNotFit)
{
    wchar_t buffer[16];
    std::wmemset(buffer, L'#', 16);
    EXPECT_FALSE(formatManagerCommandLine(kActiveSyncManagerPath, L"C:\\x.ini", buffer, 12));
    EXPECT_EQ(buffer[0], L'\0');
    for (std::size_t i = 12; i < 16; ++i) {
        EXPECT_EQ(buffer[i], L'#') << "character " << i;
    }
}

}  // namespace
