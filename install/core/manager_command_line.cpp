#include "manager_command_line.h"

#include <cstdio>

bool formatManagerCommandLine(const char* managerPath, const char* iniPath, char* commandLine,
                              std::size_t commandLineSize)
{
    if (commandLineSize == 0) {
        return false;
    }
    const int written =
        std::snprintf(commandLine, commandLineSize, "\"%s\" \"%s\"", managerPath, iniPath);
    if (written < 0 || static_cast<std::size_t>(written) >= commandLineSize) {
        commandLine[0] = '\0';
        return false;
    }
    return true;
}
