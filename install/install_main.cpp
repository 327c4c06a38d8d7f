// Install: hands Orvane's package description, the INI file beside this launcher under the
// launcher's own base name, to the device application manager (ActiveSync's, or the Windows
// Mobile Device Center's), which installs the handheld program on the docked device. It does
// not wait for the manager, which reports its own trouble; what the launcher itself finds
// missing it prints on the error stream and ends with a non-zero code, so a run that did
// nothing never looks like success. Started from Explorer, whose console window vanishes
// with it, it also says so in a message box. "/?" prints the usage.
//
// Paths are UTF-16 throughout: the launcher lives under the user's profile, whose folder
// name may have letters outside the ANSI code page.

#include <windows.h>

#include <cwchar>

#include "ini_path.h"
#include "launcher_text.h"
#include "manager_command_line.h"
#include "manager_lookup.h"

namespace {

bool isFile(void*, const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool registeredManager(void*, wchar_t* path, std::size_t capacity)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    wchar_t value[kManagerPathBufferSize + 1] = {};
    DWORD type = 0;
    DWORD bytes = sizeof(value) - sizeof(wchar_t);  // room for a terminator of our own
    const LONG result =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    if (type == REG_EXPAND_SZ) {
        const DWORD length = ExpandEnvironmentStringsW(value, path, static_cast<DWORD>(capacity));
        return length > 0 && length <= capacity;
    }
    if (std::wcslen(value) >= capacity) {
        return false;
    }
    std::wcscpy(path, value);
    return true;
}

bool windowsFolder(void*, wchar_t* path, std::size_t capacity)
{
    const UINT length = GetWindowsDirectoryW(path, static_cast<UINT>(capacity));
    return length > 0 && length < capacity;
}

// The console's own text where there is one; UTF-8 into a file or pipe.
void writeText(DWORD whichStream, const wchar_t* text)
{
    HANDLE stream = GetStdHandle(whichStream);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        return;
    }
    const DWORD length = static_cast<DWORD>(std::wcslen(text));
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(stream, &mode)) {
        WriteConsoleW(stream, text, length, &written, nullptr);
        return;
    }
    char bytes[kLauncherTextSize * 3];
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), bytes,
                                          sizeof bytes, nullptr, nullptr);
    if (count > 0) {
        WriteFile(stream, bytes, static_cast<DWORD>(count), &written, nullptr);
    }
}

bool ownsItsConsole()
{
    DWORD processes[4];
    // 0 when there is no console at all.
    return failureNeedsMessageBox(GetConsoleProcessList(processes, 4));
}

int fail(int exitCode, const wchar_t* text)
{
    writeText(STD_ERROR_HANDLE, text);
    writeText(STD_ERROR_HANDLE, L"\n");
    if (ownsItsConsole()) {
        MessageBoxW(nullptr, text, kLauncherCaption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
    return exitCode;
}

const wchar_t* fileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p) {
        if (*p == L'\\' || *p == L'/' || *p == L':') {
            name = p + 1;
        }
    }
    return name;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Zeroed so that a name cut at the limit is still terminated, whatever the system version
    // leaves in the last character.
    wchar_t modulePath[kModulePathBufferSize] = {};
    const DWORD moduleLength = GetModuleFileNameW(nullptr, modulePath, kModulePathLimit);

    wchar_t text[kLauncherTextSize];
    int badArgument = 0;
    const LauncherRequest request = readLauncherArguments(argc, argv, &badArgument);
    if (request != LauncherRequest::Install) {
        const DWORD stream =
            request == LauncherRequest::ShowUsage ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
        if (request == LauncherRequest::BadArguments &&
            formatUnknownArgument(argv[badArgument], text, kLauncherTextSize)) {
            writeText(stream, text);
        }
        formatUsage(moduleLength ? fileNameOf(modulePath) : L"Install.exe", text,
                    kLauncherTextSize);
        writeText(stream, text);
        return request == LauncherRequest::ShowUsage ? 0 : kExitBadArguments;
    }

    wchar_t iniPath[kIniPathBufferSize];
    if (moduleLength == 0 ||
        !deriveIniPath(modulePath, kModulePathLimit, iniPath, kIniPathBufferSize)) {
        formatPackageMissing(moduleLength ? modulePath : L"Install.ini", text, kLauncherTextSize);
        return fail(kExitPackageMissing, text);
    }

    const ManagerProbes probes = {nullptr, &registeredManager, &windowsFolder, &isFile};
    ManagerSearch search;
    if (findAppManager(probes, &search) == ManagerPlace::None) {
        const wchar_t* places[kManagerPlaceCount];
        for (std::size_t i = 0; i < kManagerPlaceCount; ++i) {
            places[i] = search.path[i];
        }
        formatManagerMissing(places, kManagerPlaceCount, text, kLauncherTextSize);
        return fail(kExitManagerMissing, text);
    }
    const wchar_t* managerPath = foundManagerPath(search);
    if (!isFile(nullptr, iniPath)) {
        formatPackageMissing(iniPath, text, kLauncherTextSize);
        return fail(kExitPackageMissing, text);
    }
    wchar_t commandLine[kManagerCommandLineBufferSize];
    if (!formatManagerCommandLine(managerPath, iniPath, commandLine,
                                  kManagerCommandLineBufferSize)) {
        formatPackageMissing(iniPath, text, kLauncherTextSize);
        return fail(kExitPackageMissing, text);
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;

    // The manager is also named as the program to run, so process creation never splits its
    // path at the blanks and never searches for it.
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(managerPath, commandLine, nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD error = GetLastError();
        wchar_t reason[512] = {};
        if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, reason, 511, nullptr) > 0) {
            // The system's text ends with a line break; the message adds its own.
            for (size_t n = std::wcslen(reason);
                 n > 0 && (reason[n - 1] == L'\n' || reason[n - 1] == L'\r'); --n) {
                reason[n - 1] = L'\0';
            }
        }
        formatStartFailed(managerPath, error, reason, text, kLauncherTextSize);
        return fail(kExitStartFailed, text);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return kExitStarted;
}
