#pragma once

#include <cstddef>

#include "ini_path.h"

// ActiveSync's device application manager. Its place is fixed; it is not looked up.
constexpr char kAppManagerPath[] = "C:\\Program Files\\Microsoft ActiveSync\\ceAppMgr.exe";

// Both paths quoted, one blank between them.
constexpr std::size_t kManagerCommandLineBufferSize =
    (sizeof(kAppManagerPath) - 1) + (kIniPathBufferSize - 1) + 5 + 1;

// Builds the manager's command line: its own path and the INI path, each in double quotes.
// The manager path must be quoted: left bare, its blanks make process creation try
// "C:\Program.exe" and "C:\Program Files\Microsoft.exe" first, so a program planted there
// would run in the manager's place. Returns false, leaving an empty string when
// commandLineSize > 0, if the text does not fit.
bool formatManagerCommandLine(const char* managerPath, const char* iniPath, char* commandLine,
                              std::size_t commandLineSize);
