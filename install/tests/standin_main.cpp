// Appends one line "<own path> TAB <command line> LF" to the file named by
// PELORIN_STANDIN_LOG. Several copies may append to the same record, so each writes its line
// in a single append.

#include <windows.h>

#include <cstring>

int main()
{
    char logPath[MAX_PATH + 1] = {};
    const DWORD logLength = GetEnvironmentVariableA("PELORIN_STANDIN_LOG", logPath, MAX_PATH);
    if (logLength == 0 || logLength >= MAX_PATH) {
        return 2;
    }

    char line[4096];
    char* end = line;
    const DWORD selfLength = GetModuleFileNameA(nullptr, line, MAX_PATH);
    if (selfLength == 0 || selfLength >= MAX_PATH) {
        return 3;
    }
    end += selfLength;
    *end++ = '\t';
    const char* commandLine = GetCommandLineA();
    const std::size_t commandLength = std::strlen(commandLine);
    if (commandLength > sizeof(line) - (end - line) - 2) {
        return 4;
    }
    std::memcpy(end, commandLine, commandLength);
    end += commandLength;
    *end++ = '\n';

    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        return 5;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(log, line, static_cast<DWORD>(end - line), &written, nullptr);
    CloseHandle(log);
    return ok && written == static_cast<DWORD>(end - line) ? 0 : 6;
}
