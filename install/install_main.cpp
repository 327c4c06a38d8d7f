// Install: hands Orvane's package description, the INI file beside this launcher under the
// launcher's own base name, to ActiveSync's application manager, which installs the handheld
// program on the docked device. It does not wait for the manager, which reports its own
// trouble; what the launcher itself finds missing it says in a message box (and on the error
// stream for scripts) and ends with a non-zero code, so a run that did nothing never looks
// like success. "/?" prints the usage.

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "ini_path.h"
#include "launcher_text.h"
#include "manager_command_line.h"

namespace {

bool fileExists(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int fail(int exitCode, const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    MessageBoxA(nullptr, text, kLauncherCaption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return exitCode;
}

const char* fileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            name = p + 1;
        }
    }
    return name;
}

}  // namespace

int main(int argc, char** argv)
{
    // Zeroed so that a name cut at the limit is still terminated, whatever the system version
    // leaves in the last byte.
    char modulePath[kModulePathBufferSize] = {};
    const DWORD moduleLength = GetModuleFileNameA(nullptr, modulePath, kModulePathLimit);

    char text[kLauncherTextSize];
    const LauncherRequest request = readLauncherArguments(argc, argv);
    if (request != LauncherRequest::Install) {
        formatUsage(moduleLength ? fileNameOf(modulePath) : "Install.exe", text, sizeof text);
        FILE* stream = request == LauncherRequest::ShowUsage ? stdout : stderr;
        std::fputs(text, stream);
        std::fflush(stream);
        return request == LauncherRequest::ShowUsage ? 0 : kExitBadArguments;
    }

    char iniPath[kIniPathBufferSize];
    char commandLine[kManagerCommandLineBufferSize];
    if (moduleLength == 0 ||
        !deriveIniPath(modulePath, kModulePathLimit, iniPath, sizeof iniPath) ||
        !formatManagerCommandLine(kAppManagerPath, iniPath, commandLine, sizeof commandLine)) {
        formatPackageMissing(moduleLength ? modulePath : "Install.ini", text, sizeof text);
        return fail(kExitPackageMissing, text);
    }

    if (!fileExists(kAppManagerPath)) {
        formatManagerMissing(kAppManagerPath, text, sizeof text);
        return fail(kExitManagerMissing, text);
    }
    if (!fileExists(iniPath)) {
        formatPackageMissing(iniPath, text, sizeof text);
        return fail(kExitPackageMissing, text);
    }

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;

    // The manager is also named as the program to run, so process creation never splits its
    // path at the blanks and never searches for it.
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(kAppManagerPath, commandLine, nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD error = GetLastError();
        char reason[512] = {};
        if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, reason, sizeof reason - 1, nullptr) > 0) {
            // The system's text ends with a line break; the message adds its own.
            for (size_t n = std::strlen(reason);
                 n > 0 && (reason[n - 1] == '\n' || reason[n - 1] == '\r'); --n) {
                reason[n - 1] = '\0';
            }
        }
        formatStartFailed(kAppManagerPath, error, reason, text, sizeof text);
        return fail(kExitStartFailed, text);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return kExitStarted;
}
