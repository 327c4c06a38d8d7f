// Appends one line "<own path> TAB <command line> LF" (UTF-8) to the file named by
// PELORIN_STANDIN_LOG. Several copies may append to the same record, so each writes its line
// in a single append.

#include <windows.h>

#include <cwchar>

int main()
{
    wchar_t logPath[MAX_PATH + 1] = {};
    const DWORD logLength = GetEnvironmentVariableW(L"PELORIN_STANDIN_LOG", logPath, MAX_PATH);
    if (logLength == 0 || logLength >= MAX_PATH) {
        return 2;
    }

    wchar_t line[4096];
    wchar_t* end = line;
    const DWORD selfLength = GetModuleFileNameW(nullptr, line, MAX_PATH);
    if (selfLength == 0 || selfLength >= MAX_PATH) {
        return 3;
    }
    end += selfLength;
    *end++ = L'\t';
    const wchar_t* commandLine = GetCommandLineW();
    const std::size_t commandLength = std::wcslen(commandLine);
    if (commandLength > sizeof(line) / sizeof(line[0]) - (end - line) - 2) {
        return 4;
    }
    std::wmemcpy(end, commandLine, commandLength);
    end += commandLength;
    *end++ = L'\n';

    char bytes[sizeof(line) / sizeof(line[0]) * 3];
    const int count = WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(end - line), bytes,
                                          sizeof bytes, nullptr, nullptr);
    if (count <= 0) {
        return 7;
    }
    HANDLE log = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        return 5;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(log, bytes, static_cast<DWORD>(count), &written, nullptr);
    CloseHandle(log);
    return ok && written == static_cast<DWORD>(count) ? 0 : 6;
}
