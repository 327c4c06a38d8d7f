#include "source_windows.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>

#include "duration_text.h"
#include "replay_source.h"
#include "source_ids.h"

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr int kSliderSteps = 1000;

struct Speed {
    const wchar_t* label;
    double factor;
};
constexpr Speed kSpeeds[] = {
    {L"x1", 1.0}, {L"x2", 2.0}, {L"x5", 5.0}, {L"x10", 10.0}, {L"As fast as possible", 0.0},
};
constexpr int kSpeedCount = sizeof kSpeeds / sizeof kSpeeds[0];

struct NetworkAnswer {
    wchar_t* host;
    int hostCapacity;
    DWORD* port;
};

INT_PTR CALLBACK networkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* answer = reinterpret_cast<NetworkAnswer*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetDlgItemTextW(dialog, IDC_NETWORK_HOST, answer->host);
        SetDlgItemInt(dialog, IDC_NETWORK_PORT, *answer->port, FALSE);
        SendDlgItemMessageW(dialog, IDC_NETWORK_HOST, EM_LIMITTEXT, answer->hostCapacity - 1, 0);
        SendDlgItemMessageW(dialog, IDC_NETWORK_PORT, EM_LIMITTEXT, 5, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* answer = reinterpret_cast<NetworkAnswer*>(GetWindowLongPtrW(dialog, DWLP_USER));
            wchar_t host[256];
            GetDlgItemTextW(dialog, IDC_NETWORK_HOST, host, 256);
            BOOL numberOk = FALSE;
            const UINT port = GetDlgItemInt(dialog, IDC_NETWORK_PORT, &numberOk, FALSE);
            const wchar_t* problem = nullptr;
            int field = IDC_NETWORK_HOST;
            if (host[0] == L'\0') {
                problem = L"Enter the name or address of the computer that serves the receiver.";
            } else if (!numberOk || port < 1 || port > 65535) {
                problem = L"Enter a port number from 1 to 65535.";
                field = IDC_NETWORK_PORT;
            }
            if (problem != nullptr) {
                MessageBoxW(dialog, problem, L"Network Source", MB_OK | MB_ICONWARNING);
                SetFocus(GetDlgItem(dialog, field));
                return TRUE;
            }
            lstrcpynW(answer->host, host, answer->hostCapacity);
            *answer->port = port;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

void formatMinutes(uint64_t milliseconds, wchar_t* text, int capacity)
{
    wchar_t duration[kDurationTextSize];
    formatDuration(milliseconds, duration);
    lstrcpynW(text, duration, capacity);
}

bool askNetworkSource(HINSTANCE instance, HWND owner, wchar_t* host, int hostCapacity, DWORD* port)
{
    NetworkAnswer answer{host, hostCapacity, port};
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_NETWORK_SOURCE), owner, networkDialogProc,
                           reinterpret_cast<LPARAM>(&answer)) == IDOK;
}

bool askRecordingFile(HWND owner, wchar_t* path, int capacity)
{
    wchar_t chosen[MAX_PATH];
    lstrcpynW(chosen, path, MAX_PATH);
    OPENFILENAMEW choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpstrFilter = L"Recordings (*.raw)\0*.raw\0Captures (*.nmea;*.txt;*.log;*.bin)\0"
                         L"*.nmea;*.txt;*.log;*.bin\0All files\0*.*\0";
    choice.lpstrFile = chosen;
    choice.nMaxFile = MAX_PATH;
    choice.lpstrTitle = L"Replay a Recording";
    choice.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&choice))
        return false;
    lstrcpynW(path, chosen, capacity);
    return true;
}

void ReplayControls::show(HINSTANCE instance, HWND owner, ReplaySource* replay, const wchar_t* path)
{
    replay_ = replay;
    path_ = path;
    if (window_ == nullptr) {
        window_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_REPLAY_WINDOW), owner,
                                     &ReplayControls::dialogProc, reinterpret_cast<LPARAM>(this));
        if (window_ == nullptr)
            return;
        // Over the owner's lower edge, where it hides the least of the views.
        RECT ownerRect, own;
        GetWindowRect(owner, &ownerRect);
        GetWindowRect(window_, &own);
        const int width = own.right - own.left;
        SetWindowPos(window_, nullptr,
                     ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
                     ownerRect.bottom - (own.bottom - own.top) - 8, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void ReplayControls::close()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
    window_ = nullptr;
}

void ReplayControls::showDragTime(LRESULT step)
{
    // The time by the share of the file under the thumb: a receiver's bytes come at an even
    // pace, so this is near the place the seek will find (marked as an estimate).
    const uint64_t duration = replay_->durationMilliseconds();
    const uint64_t shown =
        step <= 0 ? 0
                  : duration / kSliderSteps * static_cast<uint64_t>(step) +
                        duration % kSliderSteps * static_cast<uint64_t>(step) / kSliderSteps;
    wchar_t at[16], total[16], text[40];
    formatMinutes(shown, at, 16);
    formatMinutes(duration, total, 16);
    swprintf(text, 40, L"\u2248 %ls / %ls", at, total);
    SetDlgItemTextW(window_, IDC_REPLAY_TIME, text);
}

void ReplayControls::refresh()
{
    wchar_t at[16], total[16], text[40];
    formatMinutes(replay_->positionMilliseconds(), at, 16);
    formatMinutes(replay_->durationMilliseconds(), total, 16);
    swprintf(text, 40, L"%ls / %ls", at, total);
    if (!dragging_)
        SetDlgItemTextW(window_, IDC_REPLAY_TIME, text);
    SetDlgItemTextW(window_, IDC_REPLAY_PLAY,
                    replay_->state() == ReplayState::Playing ? L"&Pause" : L"&Play");
    const uint64_t totalBytes = replay_->totalBytes();
    if (totalBytes > 0 && GetCapture() != GetDlgItem(window_, IDC_REPLAY_POSITION)) {
        const LPARAM step = static_cast<LPARAM>(replay_->position() * kSliderSteps / totalBytes);
        SendDlgItemMessageW(window_, IDC_REPLAY_POSITION, TBM_SETPOS, TRUE, step);
    }
}

INT_PTR CALLBACK ReplayControls::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ReplayControls*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        self = reinterpret_cast<ReplayControls*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->window_ = dialog;
        SetDlgItemTextW(dialog, IDC_REPLAY_FILE, self->path_);
        SendDlgItemMessageW(dialog, IDC_REPLAY_POSITION, TBM_SETRANGE, TRUE,
                            MAKELPARAM(0, kSliderSteps));
        for (const Speed& s : kSpeeds)
            SendDlgItemMessageW(dialog, IDC_REPLAY_SPEED, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(s.label));
        SendDlgItemMessageW(dialog, IDC_REPLAY_SPEED, CB_SETCURSEL, 0, 0);
        SetTimer(dialog, kRefreshTimer, 200, nullptr);
        self->refresh();
        return TRUE;
    case WM_TIMER:
        if (self != nullptr)
            self->refresh();
        return TRUE;
    case WM_HSCROLL:
        if (self != nullptr && LOWORD(wParam) == TB_THUMBTRACK) {
            // The label follows the thumb while it is dragged.
            self->dragging_ = true;
            self->showDragTime(static_cast<LRESULT>(HIWORD(wParam)));
        } else if (self != nullptr &&
                   (LOWORD(wParam) == TB_ENDTRACK || LOWORD(wParam) == TB_THUMBPOSITION)) {
            self->dragging_ = false;
            const LRESULT step = SendDlgItemMessageW(dialog, IDC_REPLAY_POSITION, TBM_GETPOS, 0, 0);
            self->replay_->seek(static_cast<uint64_t>(step) * self->replay_->totalBytes() /
                                kSliderSteps);
            self->refresh();
        }
        return TRUE;
    case WM_COMMAND:
        if (self == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_REPLAY_PLAY:
            if (self->replay_->state() == ReplayState::Playing)
                self->replay_->pause();
            else
                self->replay_->play();
            self->refresh();
            return TRUE;
        case IDC_REPLAY_SPEED:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT index =
                    SendDlgItemMessageW(dialog, IDC_REPLAY_SPEED, CB_GETCURSEL, 0, 0);
                if (index >= 0 && index < kSpeedCount)
                    self->replay_->setSpeed(kSpeeds[index].factor);
            }
            return TRUE;
        case IDCANCEL:
            ShowWindow(dialog, SW_HIDE);
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        KillTimer(dialog, kRefreshTimer);
        if (self != nullptr)
            self->window_ = nullptr;
        return TRUE;
    default:
        break;
    }
    return FALSE;
}
