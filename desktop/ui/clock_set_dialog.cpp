// The clock set preview: what the receiver and the PC say, the measured offset with its
// spread, and the Set Clock button, enabled once the offset rests on enough epochs.
#include <cwchar>

#include "app_state.h"
#include "clock_set.h"
#include "clock_set_ids.h"
#include "program_clock.h"

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 500;

// Over the owner's centre, kept on its monitor's work area.
void placeOverOwner(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT own{}, self{};
    if (!owner || !GetWindowRect(owner, &own) || !GetWindowRect(dialog, &self))
        return;
    const int width = self.right - self.left, height = self.bottom - self.top;
    int x = own.left + (own.right - own.left - width) / 2;
    int y = own.top + (own.bottom - own.top - height) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        x = x + width > work.right ? work.right - width : x;
        y = y + height > work.bottom ? work.bottom - height : y;
        x = x < work.left ? work.left : x;
        y = y < work.top ? work.top : y;
    }
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void showTexts(HWND dialog)
{
    const ClockFacts& facts = clockFacts();
    const ClockOffsetEstimator& offset = clockOffset();
    const ClockGate gate = currentClockGate();
    wchar_t text[512], when[32], local[32];

    if (facts.dateKnown) {
        formatClockTime(facts.gpsUtc, when, 32);
        std::swprintf(text, 512, L"Receiver time (UTC): %ls   (%ls, %d satellites used)", when,
                      facts.fixValid ? L"fix" : L"no fix", facts.satellitesUsed);
    } else {
        std::swprintf(text, 512, L"Receiver time (UTC): no date received yet");
    }
    SetDlgItemTextW(dialog, IDC_CLOCK_RECEIVER, text);

    const CalendarTime pcUtc = programClock.time->utcNow();
    formatClockTime(pcUtc, when, 32);
    formatClockTime(programClock.time->toLocal(pcUtc), local, 32);
    std::swprintf(text, 512, L"PC time (UTC): %ls\nPC time (local): %ls", when, local);
    SetDlgItemTextW(dialog, IDC_CLOCK_PC, text);

    if (offset.size() == 0)
        std::swprintf(text, 512,
                      L"PC - GPS: measuring... (timed from the first byte of each epoch; a "
                      L"receiver that never pauses between epochs cannot be timed)");
    else
        formatClockOffset(offset.offsetMs(), offset.spreadMs(), offset.size(), text, 512);
    SetDlgItemTextW(dialog, IDC_CLOCK_OFFSET, text);

    std::swprintf(text, 512, L"Receiver output latency allowed for: %d ms (%ls in Pelorin.INI)",
                  receiverLatencyMs(), kReceiverLatencyKey);
    SetDlgItemTextW(dialog, IDC_CLOCK_LATENCY, text);

    const bool ready = gate == ClockGate::Open && offset.size() >= kClockSetMinEpochs;
    if (gate != ClockGate::Open) {
        std::swprintf(text, 512, L"%ls", clockGateReason(gate));
    } else if (!ready && clockTimingProblem() != ClockTimingProblem::None) {
        formatClockTimingProblem(text, 512);
    } else if (!ready) {
        std::swprintf(text, 512, L"Waiting for %d timed epochs before the clock can be set.",
                      kClockSetMinEpochs);
    } else {
        wchar_t step[96];
        formatClockStep(-offset.offsetMs(), step, 96);
        std::swprintf(text, 512,
                      L"Set Clock moves the PC clock %ls (UTC); the set is good to "
                      L"about \u00b1%.3f s.",
                      step, static_cast<double>(offset.spreadMs()) / 1000.0);
    }
    SetDlgItemTextW(dialog, IDC_CLOCK_VERDICT, text);
    EnableWindow(GetDlgItem(dialog, IDOK), ready ? TRUE : FALSE);
}

INT_PTR CALLBACK clockSetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        placeOverOwner(dialog);
        showTexts(dialog);
        SetTimer(dialog, kRefreshTimer, kRefreshMs, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam == kRefreshTimer)
            showTexts(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // A refusal or a "No" leaves the preview open to try again or close.
            if (setPcClockFromGps(dialog) == ClockSetOutcome::Set)
                EndDialog(dialog, IDOK);
            else
                showTexts(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        KillTimer(dialog, kRefreshTimer);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR runClockSetDialog(HWND owner)
{
    return DialogBoxParamW(appInstance, MAKEINTRESOURCEW(IDD_CLOCK_SET), owner, clockSetProc, 0);
}
