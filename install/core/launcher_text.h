#pragma once

#include <cstddef>

// What the user asked of the launcher on its command line.
enum class LauncherRequest {
    Install,      // no arguments: hand the package to the application manager
    ShowUsage,    // "/?", "-?", "/h", "-h", "--help"
    BadArguments  // anything else: the usage goes to the error stream
};

// `badArgument`, when not null, is set to the index in argv of the first argument that is
// not understood (0 unless the answer is BadArguments).
LauncherRequest readLauncherArguments(int argc, const wchar_t* const* argv,
                                      int* badArgument = nullptr);

// Exit codes, so a script can tell what happened.
constexpr int kExitStarted = 0;         // the manager was started with the package
constexpr int kExitManagerMissing = 1;  // no application manager where it must be
constexpr int kExitPackageMissing = 2;  // no package description beside the launcher
constexpr int kExitStartFailed = 3;     // the manager is there but would not start
constexpr int kExitBadArguments = 4;    // unknown command-line arguments

// The usage text; `programName` is the launcher's own file name (it may be renamed, e.g.
// to Setup.exe, and then looks for Setup.ini).
bool formatUsage(const wchar_t* programName, wchar_t* text, std::size_t textSize);
// The first line for unknown arguments, naming the one not understood; the usage follows it.
bool formatUnknownArgument(const wchar_t* argument, wchar_t* text, std::size_t textSize);

// The message-box texts of the failures, each naming the file it is about and what to do.
// All return false, leaving an empty string when textSize > 0, if the text does not fit.
// The manager's text lists every place looked at, one a line (empty entries are skipped).
bool formatManagerMissing(const wchar_t* const* places, std::size_t placeCount, wchar_t* text,
                          std::size_t textSize);
bool formatPackageMissing(const wchar_t* iniPath, wchar_t* text, std::size_t textSize);
bool formatStartFailed(const wchar_t* managerPath, unsigned long errorCode, const wchar_t* reason,
                       wchar_t* text, std::size_t textSize);

// Whether a failure is also shown in a message box. Started from Explorer the launcher's
// console is its own (one process on it, or none at all) and vanishes when it ends, so only
// a box stays to be read; started from a console window or a script, the text it printed
// stays there, and a box would hold the script up until someone answers it.
bool failureNeedsMessageBox(unsigned long processesOnConsole);

// Caption of every message box of the launcher.
constexpr wchar_t kLauncherCaption[] = L"Install Tarsel Pelorin CE";

// Room for any of the texts above with the longest paths the launcher handles.
constexpr std::size_t kLauncherTextSize = 2048;
