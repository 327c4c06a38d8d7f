#include "port_settings_dialog.h"

#include <cwchar>

#include "app_state.h"
#include "ce_shell.h"
#include "main_window.h"
#include "offered_bauds.h"
#include "port_discovery.h"
#include "sheet_ids.h"
#include "other_sources.h"
#include "source_ids.h"

namespace {

constexpr int kTextUnits = 32;  // the lists' texts are read up to 31 characters

// The list's exact-text search ignores letter case; no match clears the selection.
void selectText(HWND list, const wchar_t* text)
{
    LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text));
    SendMessageW(list, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
}

// The selected entry's text, at most 31 characters; false when nothing is selected.
bool selectedText(HWND list, wchar_t (&text)[kTextUnits])
{
    text[0] = L'\0';
    LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return false;
    LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return false;
    if (length < kTextUnits) {
        SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    } else {
        // Longer entries are cut: CB_GETLBTEXT itself knows no bound.
        wchar_t whole[256];
        if (length >= 256)
            return false;
        SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(whole));
        wmemcpy(text, whole, kTextUnits - 1);
    }
    text[kTextUnits - 1] = L'\0';
    return true;
}

void initialize(HWND dialog)
{
    SHINITDLGINFO shell{};
    shell.dwMask = SHIDIM_FLAGS;
    shell.hDlg = dialog;
    shell.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_FULLSCREENNOMENUBAR;
    SHInitDialog(&shell);

    HWND ports = GetDlgItem(dialog, IDC_PORT_LIST);
    enumeratePorts(dialog, ports);
    selectText(ports, portDisplayName);

    HWND bauds = GetDlgItem(dialog, IDC_PORT_BAUD);
    wchar_t baud[16];
    for (int i = 0; i < kOfferedBaudCount; ++i) {
        swprintf(baud, 16, L"%d", static_cast<int>(kOfferedBauds[i]));
        SendMessageW(bauds, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(baud));
    }
    swprintf(baud, 16, L"%d", static_cast<int>(portBaud.load()));
    selectText(bauds, baud);

    const int32_t mode = protocolMode.load();
    CheckDlgButton(dialog, IDC_PORT_NMEA, mode == ProtocolNmea ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PORT_SIRF, mode == ProtocolSirf ? BST_CHECKED : BST_UNCHECKED);
}

void accept(HWND dialog)
{
    wchar_t port[kTextUnits];
    if (selectedText(GetDlgItem(dialog, IDC_PORT_LIST), port) &&
        wcscmp(port, portDisplayName) != 0) {
        disconnectPort();
        wcsncpy(portDisplayName, port, kPortDisplayNameUnits - 1);
        portDisplayName[kPortDisplayNameUnits - 1] = L'\0';
    }

    wchar_t baud[kTextUnits];
    if (selectedText(GetDlgItem(dialog, IDC_PORT_BAUD), baud))
        portBaud.store(static_cast<int32_t>(wcstol(baud, nullptr, 10)));

    if (IsDlgButtonChecked(dialog, IDC_PORT_NMEA) == BST_CHECKED) {
        protocolMode.store(ProtocolNmea);
    } else if (IsDlgButtonChecked(dialog, IDC_PORT_SIRF) == BST_CHECKED) {
        protocolMode.store(ProtocolSirf);
    } else {
        protocolMode.store(ProtocolDetect);
        checkDetectionButton(true);
    }
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK portSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        initialize(dialog);
        placeOverOwner(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            sourceSettings.kind = SourceKind::SerialPort;
            accept(dialog);
            return TRUE;
        case IDC_SETUP_SOURCE_FILE:
            if (chooseRecordingFile(dialog))
                EndDialog(dialog, 1);
            return TRUE;
        case IDC_SETUP_SOURCE_NETWORK:
            if (chooseNetworkSource(dialog))
                EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

INT_PTR runPortSettingsDialog(HWND mainWindow)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PORT_SETTING), mainWindow,
                           portSettingsProc, 0);
}
