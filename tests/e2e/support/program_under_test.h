// One run of a real program of the suite, seen from outside: started with CreateProcessW in a
// working directory of the test's choosing, found by its top-level window, driven with window
// messages and ended by its own process handle (never by name).
#pragma once

#include <windows.h>

#include <string>

class ProgramUnderTest {
public:
    // Starts `exePath` with `workingDirectory` as its current directory. Nothing is waited
    // for; call waitForWindow next.
    // arguments: what follows the program's quoted path on its command line.
    ProgramUnderTest(const std::wstring& exePath, const std::wstring& workingDirectory,
                     const std::wstring& arguments = L"");
    // Ends the process if it still runs: a single-instance program left behind would turn
    // the next test's start into a mere activation of this one.
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    bool started() const
    {
        return process_ != nullptr;
    }
    DWORD startError() const
    {
        return startError_;
    }
    DWORD processId() const
    {
        return processId_;
    }
    HANDLE process() const
    {
        return process_;
    }

    // The visible top-level window of this process with the class (and title, when given);
    // waits up to timeoutMs. Null when none appeared or the process ended first.
    HWND waitForWindow(const wchar_t* className, const wchar_t* title, DWORD timeoutMs);
    HWND window() const
    {
        return window_;
    }

    bool running() const;
    // The window answers a harmless message within timeoutMs (its thread is not stuck).
    bool answers(DWORD timeoutMs = 2000) const;
    // Waits up to timeoutMs for the process to end; true and the exit code when it did.
    bool waitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
    // TerminateProcess on our own handle, then waits for it to go.
    void terminate();

    // Processor time the process used so far (user and kernel), in milliseconds.
    unsigned long long cpuMilliseconds() const;
    // Working set of the process in bytes, 0 when it cannot be read.
    size_t workingSetBytes() const;

    // Visible top-level windows of this process other than the main window whose caption
    // is `caption` (a message box, a modal dialog); null when there is none.
    HWND findOwnWindow(const wchar_t* caption) const;
    HWND waitForOwnWindow(const wchar_t* caption, DWORD timeoutMs) const;
    // Text of every visible top-level window of the process except the main one, for
    // failure messages ("a box the program showed").
    std::wstring otherWindowCaptions() const;

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    DWORD startError_ = 0;
    HWND window_ = nullptr;
};
