// What the two programs show, read from outside: Pelorin's sentence log and fix indicator,
// Orvane's status bar, message list, toolbar buttons and navigation texts. Also the
// settings each program is started with, and the commands a user gives them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e_files.h"
#include "program_ids.h"
#include "program_under_test.h"

// ---- Pelorin

constexpr unsigned kDeviceIdSirf = 29456;

// The fix indicator's picture: which frame of the skin bitmap is on the screen.
enum class FixLamp { Closed = 0, Fix = 1, NoFix = 3, Unknown = -1 };
const char* fixLampName(FixLamp lamp);

class PelorinSession {
public:
    // Runs Pelorin.exe in a fresh folder holding `ini` as Pelorin.INI (none when empty).
    explicit PelorinSession(const std::string& ini, const wchar_t* tag = L"pelorin");
    ~PelorinSession();

    bool up() const
    {
        return window_ != nullptr;
    }
    ProgramUnderTest& program()
    {
        return *program_;
    }
    HWND window() const
    {
        return window_;
    }
    const TempFolder& folder() const
    {
        return folder_;
    }
    std::wstring iniPath() const
    {
        return folder_.file(L"Pelorin.INI");
    }

    void command(int id) const
    {
        PostMessageW(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    HWND sentenceLog() const;
    std::vector<std::wstring> logLines() const;
    // Waits until a log line starts with `prefix` (and contains `containing`); returns it.
    std::wstring waitForLogLine(const std::wstring& prefix, DWORD timeoutMs,
                                const std::wstring& containing = L"");
    FixLamp fixLamp() const;
    bool waitForFixLamp(FixLamp wanted, DWORD timeoutMs) const;
    // The restart panel once it is visible (a dialog of the program with the radio buttons).
    HWND waitForResetPanel(DWORD timeoutMs) const;

    // Exit command, then waits for the process; the exit code through `exitCode`.
    bool exitAndWait(DWORD timeoutMs, DWORD* exitCode = nullptr);

private:
    TempFolder folder_;
    std::unique_ptr<ProgramUnderTest> program_;
    HWND window_ = nullptr;
};

// ---- Orvane

constexpr int kNavPosition = 112;
constexpr int kNavLatitude = 116;
constexpr int kNavUtc = 122;

class OrvaneSession {
public:
    // Runs a copy of Orvane.exe in a fresh folder, with `record` as its Pelorin.dat beside it
    // (none when empty), and `sources` as its "Pelorin sources.txt" (none when empty).
    explicit OrvaneSession(const std::string& record, const wchar_t* tag = L"orvane",
                           const std::wstring& sources = std::wstring());
    ~OrvaneSession();

    bool up() const
    {
        return window_ != nullptr;
    }
    ProgramUnderTest& program()
    {
        return *program_;
    }
    HWND window() const
    {
        return window_;
    }
    std::wstring recordPath() const
    {
        return folder_.file(L"Pelorin.dat");
    }
    std::wstring sourcesPath() const
    {
        return folder_.file(L"Pelorin sources.txt");
    }

    void command(int id) const
    {
        PostMessageW(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    std::wstring status(int part) const;
    bool waitForStatus(int part, const std::wstring& text, DWORD timeoutMs) const;
    // A value of the navigation view by its control id (112 position, 116 latitude,
    // 118 longitude, 122 UTC).
    std::wstring navigationText(int controlId) const;
    // Waits until the value is not empty and differs from `from`; returns the new value.
    std::wstring waitForNavigationChange(int controlId, const std::wstring& from,
                                         DWORD timeoutMs) const;
    HWND messageList() const;
    std::vector<std::wstring> messageLines() const;
    bool waitForMessageContaining(const std::wstring& text, DWORD timeoutMs) const;

    // Any "Error!" / "Warning!" boxes the program put up are answered with OK; returns how
    // many there were (a fault test decides whether they belong there).
    int answerMessageBoxes();

    bool exitAndWait(DWORD timeoutMs, DWORD* exitCode = nullptr);

private:
    TempFolder folder_;
    std::unique_ptr<ProgramUnderTest> program_;
    HWND window_ = nullptr;
};

// Runs `probe` every 50 ms until it holds or timeoutMs passed; returns its last result.
template <typename Probe>
bool waitUntil(Probe probe, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (probe())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(50);
    }
}
