#include "receiver_sources.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cwchar>

#include "app_state.h"
#include "recording_files.h"
#include "replay_source.h"
#include "source_ids.h"
#include "tcp_source.h"

SourceSettings sourceSettings;

namespace {

TcpSource networkSource;
ReplaySource replaySource;
RecordingFiles* recording()
{
    // Built on first use: it holds megabytes of ring that a program without a recording
    // never needs.
    static RecordingFiles files;
    return &files;
}

void (*receivedBytes)(const uint8_t* bytes, DWORD count) = nullptr;
DWORD (*receiveRoom)() = nullptr;
bool networkOpen = false;
bool replayOpen = false;
bool recordingFailureShown = false;

void onSourceData(void*, const uint8_t* bytes, DWORD count)
{
    recordReceivedBytes(bytes, count);
    if (receivedBytes != nullptr)
        receivedBytes(bytes, count);
}

void onSourceStatus(void*)
{
    if (mainWindow != nullptr)
        PostMessageW(mainWindow, WM_SOURCE_STATUS, 0, 0);
}

bool replayHasRoom(void*, DWORD count)
{
    return receiveRoom == nullptr || receiveRoom() >= count;
}

const wchar_t* fileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    }
    return name;
}

void formatMinutes(uint64_t milliseconds, wchar_t* text, int capacity)
{
    const uint64_t seconds = milliseconds / 1000;
    swprintf(text, capacity, L"%02llu:%02llu", static_cast<unsigned long long>(seconds / 60),
             static_cast<unsigned long long>(seconds % 60));
}

}  // namespace

void resetSourceSettings()
{
    sourceSettings = SourceSettings{};
    sourceSettings.kind = ReceiverSourceKind::SerialPort;
    lstrcpynW(sourceSettings.networkHost, L"localhost", kNetworkHostLength);
    sourceSettings.networkPort = 10110;  // the port NMEA-over-TCP services commonly use
    sourceSettings.recordingBaud = 4800;
}

void loadSourceSettings(const wchar_t* iniPath, const wchar_t* section)
{
    resetSourceSettings();
    const UINT kind = GetPrivateProfileIntW(section, L"Source", 0, iniPath);
    // Connect opens the source used last: a COM port, a network receiver or a recording.
    sourceSettings.kind = kind == 1   ? ReceiverSourceKind::Network
                          : kind == 2 ? ReceiverSourceKind::Recording
                                      : ReceiverSourceKind::SerialPort;
    GetPrivateProfileStringW(section, L"NetworkHost", L"localhost", sourceSettings.networkHost,
                             kNetworkHostLength, iniPath);
    const UINT port = GetPrivateProfileIntW(section, L"NetworkPort", 10110, iniPath);
    sourceSettings.networkPort = port >= 1 && port <= 65535 ? port : 10110;
    GetPrivateProfileStringW(section, L"ReplayFile", L"", sourceSettings.recordingPath, MAX_PATH,
                             iniPath);
    const UINT baud = GetPrivateProfileIntW(section, L"ReplayBaudRate", 4800, iniPath);
    sourceSettings.recordingBaud = baud >= 300 && baud <= 921600 ? baud : 4800;
}

void saveSourceSettings(const wchar_t* iniPath, const wchar_t* section)
{
    wchar_t number[16];
    swprintf(number, 16, L"%d", static_cast<int>(sourceSettings.kind));
    WritePrivateProfileStringW(section, L"Source", number, iniPath);
    WritePrivateProfileStringW(section, L"NetworkHost", sourceSettings.networkHost, iniPath);
    swprintf(number, 16, L"%lu", static_cast<unsigned long>(sourceSettings.networkPort));
    WritePrivateProfileStringW(section, L"NetworkPort", number, iniPath);
    WritePrivateProfileStringW(section, L"ReplayFile", sourceSettings.recordingPath, iniPath);
    swprintf(number, 16, L"%lu", static_cast<unsigned long>(sourceSettings.recordingBaud));
    WritePrivateProfileStringW(section, L"ReplayBaudRate", number, iniPath);
}

void setReceivedBytesHandler(void (*handler)(const uint8_t* bytes, DWORD count))
{
    receivedBytes = handler;
}

void setReceiveRoomQuery(DWORD (*room)())
{
    receiveRoom = room;
}

bool otherSourceOpen()
{
    return networkOpen || replayOpen;
}

bool openOtherSource(HWND owner)
{
    closeOtherSource();
    const ReceiverSourceCallbacks callbacks{nullptr, &onSourceData, &onSourceStatus};
    wchar_t error[MAX_PATH + 100];
    switch (sourceSettings.kind) {
    case ReceiverSourceKind::Network:
        networkOpen = networkSource.start(
            sourceSettings.networkHost, static_cast<uint16_t>(sourceSettings.networkPort),
            callbacks);
        if (!networkOpen) {
            swprintf(error, MAX_PATH + 100, L"\"%ls\" port %lu is not a network address to read from.",
                     sourceSettings.networkHost,
                     static_cast<unsigned long>(sourceSettings.networkPort));
            MessageBoxW(owner, error, L"Network Source", MB_OK | MB_ICONWARNING);
        }
        return networkOpen;
    case ReceiverSourceKind::Recording:
        replaySource.canAccept = &replayHasRoom;
        replayOpen = replaySource.open(sourceSettings.recordingPath, sourceSettings.recordingBaud,
                                       callbacks, error, MAX_PATH + 100);
        if (!replayOpen) {
            MessageBoxW(owner, error, L"Replay", MB_OK | MB_ICONWARNING);
            return false;
        }
        replaySource.play();
        showReplayWindow(owner);
        return true;
    case ReceiverSourceKind::SerialPort:
        break;
    }
    return false;
}

void closeOtherSource()
{
    if (networkOpen)
        networkSource.stop();
    if (replayOpen) {
        closeReplayWindow();
        replaySource.close();
    }
    networkOpen = replayOpen = false;
}

bool receiverTakesCommands(wchar_t* why, int capacity)
{
    if (replayOpen) {
        swprintf(why, capacity,
                 L"A recording is playing: commands go to a receiver, not to a file.");
        return false;
    }
    if (networkOpen) {
        if (networkSource.state() == TcpSourceState::Connected)
            return true;
        swprintf(why, capacity, L"The network receiver is not connected at the moment.");
        return false;
    }
    if (portIsOpen())
        return true;
    swprintf(why, capacity, L"No receiver is connected.");
    return false;
}

DWORD writeToReceiver(const uint8_t* bytes, DWORD count)
{
    if (networkOpen)
        return networkSource.write(bytes, count);
    if (replayOpen)
        return 0;
    return serialPort.write(bytes, count);
}

void describeSource(wchar_t* text, int capacity)
{
    if (networkOpen || (!replayOpen && sourceSettings.kind == ReceiverSourceKind::Network))
        swprintf(text, capacity, L"%ls:%lu", sourceSettings.networkHost,
                 static_cast<unsigned long>(sourceSettings.networkPort));
    else if (replayOpen)
        swprintf(text, capacity, L"%ls", fileNameOf(sourceSettings.recordingPath));
    else
        swprintf(text, capacity, L"%ls", portSettings.portName);
}

void sourceStatus(wchar_t* text, int capacity)
{
    text[0] = L'\0';
    if (networkOpen) {
        networkSource.status(text, capacity);
    } else if (replayOpen) {
        wchar_t at[16], total[16];
        formatMinutes(replaySource.positionMilliseconds(), at, 16);
        formatMinutes(replaySource.durationMilliseconds(), total, 16);
        const ReplayState state = replaySource.state();
        const wchar_t* what = state == ReplayState::Playing  ? L"Replay at"
                              : state == ReplayState::Paused ? L"Replay paused at"
                                                             : L"Replay ended at";
        swprintf(text, capacity, L"%ls %ls of %ls", what, at, total);
    }
}

void recordReceivedBytes(const uint8_t* bytes, DWORD count)
{
    RecordingFiles* files = recording();
    if (files->recording())
        files->record(bytes, count);
}

bool recordingActive()
{
    return recording()->recording();
}

void toggleRecording(HWND owner, const wchar_t* folder)
{
    RecordingFiles* files = recording();
    wchar_t text[MAX_PATH + 200];
    if (files->recording()) {
        files->stop();
        swprintf(text, MAX_PATH + 200, L"The recording was saved as %ls (%llu bytes).",
                 files->rawPath(), static_cast<unsigned long long>(files->bytesWritten()));
        MessageBoxW(owner, text, L"Record", MB_OK | MB_ICONINFORMATION);
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t name[64];
    defaultRecordingName(now, name, 64);
    recordingFailureShown = false;
    if (!files->start(folder, name, text, MAX_PATH + 200))
        MessageBoxW(owner, text, L"Record", MB_OK | MB_ICONWARNING);
}

bool reportRecordingFailure(HWND owner)
{
    RecordingFiles* files = recording();
    wchar_t text[MAX_PATH + 200];
    if (recordingFailureShown || !files->failed(text, MAX_PATH + 200))
        return false;
    recordingFailureShown = true;
    files->stop();
    MessageBoxW(owner, text, L"Record", MB_OK | MB_ICONWARNING);
    return true;
}

// The replay window: play/pause, speed, a position slider and the time.
namespace {

HWND replayDialog = nullptr;
constexpr UINT_PTR kReplayTimer = 1;
constexpr int kSliderSteps = 1000;

struct Speed {
    const wchar_t* label;
    double factor;
};
constexpr Speed kSpeeds[] = {
    {L"x1", 1.0}, {L"x2", 2.0}, {L"x5", 5.0}, {L"x10", 10.0}, {L"As fast as possible", 0.0},
};

void refreshReplayWindow(HWND dialog)
{
    wchar_t text[96];
    wchar_t at[16], total[16];
    formatMinutes(replaySource.positionMilliseconds(), at, 16);
    formatMinutes(replaySource.durationMilliseconds(), total, 16);
    swprintf(text, 96, L"%ls / %ls", at, total);
    SetDlgItemTextW(dialog, IDC_REPLAY_TIME, text);
    SetDlgItemTextW(dialog, IDC_REPLAY_PLAY,
                    replaySource.state() == ReplayState::Playing ? L"&Pause" : L"&Play");
    const uint64_t totalBytes = replaySource.totalBytes();
    if (totalBytes > 0 && GetCapture() != GetDlgItem(dialog, IDC_REPLAY_POSITION)) {
        const LPARAM step =
            static_cast<LPARAM>(replaySource.position() * kSliderSteps / totalBytes);
        SendDlgItemMessageW(dialog, IDC_REPLAY_POSITION, TBM_SETPOS, TRUE, step);
    }
}

INT_PTR CALLBACK replayDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetDlgItemTextW(dialog, IDC_REPLAY_FILE, sourceSettings.recordingPath);
        SendDlgItemMessageW(dialog, IDC_REPLAY_POSITION, TBM_SETRANGE, TRUE,
                            MAKELPARAM(0, kSliderSteps));
        for (const Speed& s : kSpeeds)
            SendDlgItemMessageW(dialog, IDC_REPLAY_SPEED, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(s.label));
        SendDlgItemMessageW(dialog, IDC_REPLAY_SPEED, CB_SETCURSEL, 0, 0);
        SetTimer(dialog, kReplayTimer, 200, nullptr);
        refreshReplayWindow(dialog);
        return TRUE;
    }
    case WM_TIMER:
        refreshReplayWindow(dialog);
        return TRUE;
    case WM_HSCROLL: {
        const LRESULT step = SendDlgItemMessageW(dialog, IDC_REPLAY_POSITION, TBM_GETPOS, 0, 0);
        if (LOWORD(wParam) == TB_ENDTRACK || LOWORD(wParam) == TB_THUMBPOSITION) {
            replaySource.seek(static_cast<uint64_t>(step) * replaySource.totalBytes() /
                              kSliderSteps);
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_REPLAY_PLAY:
            if (replaySource.state() == ReplayState::Playing)
                replaySource.pause();
            else
                replaySource.play();
            refreshReplayWindow(dialog);
            return TRUE;
        case IDC_REPLAY_SPEED:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT index =
                    SendDlgItemMessageW(dialog, IDC_REPLAY_SPEED, CB_GETCURSEL, 0, 0);
                if (index >= 0 && index < static_cast<LRESULT>(sizeof kSpeeds / sizeof kSpeeds[0]))
                    replaySource.setSpeed(kSpeeds[index].factor);
            }
            return TRUE;
        case IDCANCEL:
            // Closing the controls leaves the replay running; Disconnect ends it.
            ShowWindow(dialog, SW_HIDE);
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        KillTimer(dialog, kReplayTimer);
        replayDialog = nullptr;
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

HWND replayWindow()
{
    return replayDialog;
}

void showReplayWindow(HWND owner)
{
    if (replayDialog == nullptr) {
        replayDialog = CreateDialogParamW(appInstance, MAKEINTRESOURCEW(IDD_REPLAY_WINDOW), owner,
                                          replayDialogProc, 0);
        if (replayDialog == nullptr)
            return;
        // Over the owner's lower edge, where it hides the least of the dashboard.
        RECT ownerRect, own;
        GetWindowRect(owner, &ownerRect);
        GetWindowRect(replayDialog, &own);
        const int width = own.right - own.left;
        SetWindowPos(replayDialog, nullptr, ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
                     ownerRect.bottom - (own.bottom - own.top) - 8, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(replayDialog, SW_SHOWNOACTIVATE);
}

void closeReplayWindow()
{
    if (replayDialog != nullptr)
        DestroyWindow(replayDialog);
    replayDialog = nullptr;
}

// Choosing a source from the port dialog.
namespace {

INT_PTR CALLBACK networkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDC_NETWORK_HOST, sourceSettings.networkHost);
        SetDlgItemInt(dialog, IDC_NETWORK_PORT, sourceSettings.networkPort, FALSE);
        SendDlgItemMessageW(dialog, IDC_NETWORK_HOST, EM_LIMITTEXT, kNetworkHostLength - 1, 0);
        SendDlgItemMessageW(dialog, IDC_NETWORK_PORT, EM_LIMITTEXT, 5, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            wchar_t host[kNetworkHostLength];
            GetDlgItemTextW(dialog, IDC_NETWORK_HOST, host, kNetworkHostLength);
            BOOL numberOk = FALSE;
            const UINT port = GetDlgItemInt(dialog, IDC_NETWORK_PORT, &numberOk, FALSE);
            const wchar_t* problem = nullptr;
            if (host[0] == L'\0')
                problem = L"Enter the name or address of the computer that serves the receiver.";
            else if (!numberOk || port < 1 || port > 65535)
                problem = L"Enter a port number from 1 to 65535.";
            if (problem != nullptr) {
                MessageBoxW(dialog, problem, L"Network Source", MB_OK | MB_ICONWARNING);
                SetFocus(GetDlgItem(dialog, host[0] == L'\0' ? IDC_NETWORK_HOST : IDC_NETWORK_PORT));
                return TRUE;
            }
            lstrcpynW(sourceSettings.networkHost, host, kNetworkHostLength);
            sourceSettings.networkPort = port;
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

bool chooseNetworkSource(HWND owner)
{
    if (DialogBoxParamW(appInstance, MAKEINTRESOURCEW(IDD_NETWORK_SOURCE), owner,
                        networkDialogProc, 0) != IDOK)
        return false;
    sourceSettings.kind = ReceiverSourceKind::Network;
    return true;
}

bool chooseRecordingFile(HWND owner, DWORD bareBaud)
{
    wchar_t path[MAX_PATH];
    lstrcpynW(path, sourceSettings.recordingPath, MAX_PATH);
    OPENFILENAMEW choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpstrFilter = L"Recordings (*.raw)\0*.raw\0Captures (*.nmea;*.txt;*.log;*.bin)\0"
                         L"*.nmea;*.txt;*.log;*.bin\0All files\0*.*\0";
    choice.lpstrFile = path;
    choice.nMaxFile = MAX_PATH;
    choice.lpstrTitle = L"Replay a Recording";
    choice.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&choice))
        return false;
    lstrcpynW(sourceSettings.recordingPath, path, MAX_PATH);
    if (bareBaud >= 300)
        sourceSettings.recordingBaud = bareBaud;
    sourceSettings.kind = ReceiverSourceKind::Recording;
    return true;
}
