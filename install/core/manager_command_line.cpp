#include "manager_command_line.h"

#include <cwchar>

bool formatManagerCommandLine(const wchar_t* managerPath, const wchar_t* iniPath,
                              wchar_t* commandLine, std::size_t commandLineSize)
{
    if (commandLineSize == 0) {
        return false;
    }
    const int written =
        std::swprintf(commandLine, commandLineSize, L"\"%ls\" \"%ls\"", managerPath, iniPath);
    if (written < 0 || static_cast<std::size_t>(written) >= commandLineSize) {
        commandLine[0] = L'\0';
        return false;
    }
    return true;
}
