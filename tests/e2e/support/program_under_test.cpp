#include "program_under_test.h"

#include <psapi.h>

#include <vector>

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    HWND skip;
    HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || window == search->skip || !IsWindowVisible(window))
        return TRUE;
    wchar_t text[256] = {};
    if (search->className) {
        GetClassNameW(window, text, 256);
        if (std::wstring(text) != search->className)
            return TRUE;
    }
    if (search->title) {
        text[0] = L'\0';
        GetWindowTextW(window, text, 256);
        if (std::wstring(text) != search->title)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

HWND findWindowOf(DWORD processId, const wchar_t* className, const wchar_t* title, HWND skip)
{
    WindowSearch search{processId, className, title, skip, nullptr};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

ProgramUnderTest::ProgramUnderTest(const std::wstring& exePath,
                                   const std::wstring& workingDirectory,
                                   const std::wstring& arguments)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');
    // A crash must end the program with its exception code instead of waiting in the
    // debugger; the child inherits this error mode.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (!CreateProcessW(exePath.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingDirectory.c_str(), &startup, &info)) {
        startError_ = GetLastError();
        return;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
}

ProgramUnderTest::~ProgramUnderTest()
{
    terminate();
}

HWND ProgramUnderTest::waitForWindow(const wchar_t* className, const wchar_t* title,
                                     DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (process_) {
        window_ = findWindowOf(processId_, className, title, nullptr);
        if (window_ || !running() || GetTickCount() - start >= timeoutMs)
            break;
        Sleep(50);
    }
    return window_;
}

bool ProgramUnderTest::running() const
{
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool ProgramUnderTest::answers(DWORD timeoutMs) const
{
    if (!window_ || !running())
        return false;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

bool ProgramUnderTest::waitForExit(DWORD timeoutMs, DWORD* exitCode)
{
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    if (exitCode)
        *exitCode = code;
    return true;
}

void ProgramUnderTest::terminate()
{
    if (!process_)
        return;
    if (running()) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
    process_ = nullptr;
    window_ = nullptr;
}

unsigned long long ProgramUnderTest::cpuMilliseconds() const
{
    FILETIME created, ended, kernel, user;
    if (!process_ || !GetProcessTimes(process_, &created, &ended, &kernel, &user))
        return 0;
    auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 10000;
}

size_t ProgramUnderTest::workingSetBytes() const
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!process_ || !GetProcessMemoryInfo(process_, &counters, sizeof counters))
        return 0;
    return counters.WorkingSetSize;
}

HWND ProgramUnderTest::findOwnWindow(const wchar_t* caption) const
{
    return process_ ? findWindowOf(processId_, nullptr, caption, window_) : nullptr;
}

HWND ProgramUnderTest::waitForOwnWindow(const wchar_t* caption, DWORD timeoutMs) const
{
    const DWORD start = GetTickCount();
    for (;;) {
        HWND found = findOwnWindow(caption);
        if (found || !running() || GetTickCount() - start >= timeoutMs)
            return found;
        Sleep(50);
    }
}

std::wstring ProgramUnderTest::otherWindowCaptions() const
{
    struct Collect {
        DWORD processId;
        HWND skip;
        std::wstring text;
    } collect{processId_, window_, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* c = reinterpret_cast<Collect*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != c->processId || window == c->skip || !IsWindowVisible(window))
                return TRUE;
            wchar_t caption[256] = {};
            GetWindowTextW(window, caption, 256);
            c->text += L"[" + std::wstring(caption) + L"]";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&collect));
    return collect.text;
}
