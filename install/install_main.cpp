// Install: hands Orvane's package description, the INI file beside this launcher under the
// launcher's own base name, to ActiveSync's application manager, which installs the handheld
// program on the docked device. Shows nothing, does not wait, and always ends with code 0:
// there is nobody at a console to tell, and the manager reports its own trouble.

#include <windows.h>

#include "ini_path.h"
#include "manager_command_line.h"

int main()
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;

    // Zeroed so that a name cut at the limit is still terminated, whatever the system version
    // leaves in the last byte.
    char modulePath[kModulePathBufferSize] = {};
    if (GetModuleFileNameA(nullptr, modulePath, kModulePathLimit) == 0) {
        return 0;  // without our own name there is no package to name
    }

    char iniPath[kIniPathBufferSize];
    char commandLine[kManagerCommandLineBufferSize];
    if (!deriveIniPath(modulePath, kModulePathLimit, iniPath, sizeof iniPath) ||
        !formatManagerCommandLine(kAppManagerPath, iniPath, commandLine, sizeof commandLine)) {
        return 0;
    }

    // The manager is also named as the program to run, so process creation never splits its
    // path at the blanks and never searches for it.
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(kAppManagerPath, commandLine, nullptr, nullptr, FALSE,
                       CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return 0;
}
