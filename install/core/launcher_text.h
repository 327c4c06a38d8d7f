#pragma once

#include <cstddef>

// What the user asked of the launcher on its command line.
enum class LauncherRequest {
    Install,      // no arguments: hand the package to the application manager
    ShowUsage,    // "/?", "-?", "/h", "-h", "--help"
    BadArguments  // anything else: the usage goes to the error stream
};

LauncherRequest readLauncherArguments(int argc, const char* const* argv);

// Exit codes, so a script can tell what happened.
constexpr int kExitStarted = 0;         // the manager was started with the package
constexpr int kExitManagerMissing = 1;  // no application manager where it must be
constexpr int kExitPackageMissing = 2;  // no package description beside the launcher
constexpr int kExitStartFailed = 3;     // the manager is there but would not start
constexpr int kExitBadArguments = 4;    // unknown command-line arguments

// The usage text; `programName` is the launcher's own file name (it may be renamed, e.g.
// to Setup.exe, and then looks for Setup.ini).
bool formatUsage(const char* programName, char* text, std::size_t textSize);

// The message-box texts of the failures, each naming the file it is about and what to do.
// All return false, leaving an empty string when textSize > 0, if the text does not fit.
bool formatManagerMissing(const char* managerPath, char* text, std::size_t textSize);
bool formatPackageMissing(const char* iniPath, char* text, std::size_t textSize);
bool formatStartFailed(const char* managerPath, unsigned long errorCode, const char* reason,
                       char* text, std::size_t textSize);

// Caption of every message box of the launcher.
constexpr char kLauncherCaption[] = "Install Tarsel Pelorin CE";

// Room for any of the texts above with the longest paths the launcher handles.
constexpr std::size_t kLauncherTextSize = 2048;
