#pragma once

#include <cstddef>

#include "ini_path.h"

// The longest application manager path the launcher hands on (a registered one included).
constexpr std::size_t kManagerPathBufferSize = 260;

// Both paths quoted, one blank between them.
constexpr std::size_t kManagerCommandLineBufferSize =
    (kManagerPathBufferSize - 1) + (kIniPathBufferSize - 1) + 5 + 1;

// Builds the manager's command line: its own path and the INI path, each in double quotes.
// The manager path must be quoted: left bare, its blanks make process creation try
// "C:\Program.exe" and "C:\Program Files\Microsoft.exe" first, so a program planted there
// would run in the manager's place. Returns false, leaving an empty string when
// commandLineSize > 0, if the text does not fit.
bool formatManagerCommandLine(const wchar_t* managerPath, const wchar_t* iniPath,
                              wchar_t* commandLine, std::size_t commandLineSize);
