#include "setup_dialog.h"

#include "app_state.h"
#include "baud_hunt.h"
#include "connection_problem.h"
#include "dialog_ids.h"
#include "receiver_connection.h"
#include "source_ids.h"

#include <commctrl.h>
#include <dbt.h>

#include <cwchar>

HWND setupDialogWindow = nullptr;
INT_PTR setupDialogResult = kSetupDismissed;
int32_t deviceTypeIndex = 0;

namespace {

// The item data of the "Auto" entry, first in the list; no line runs at 0 baud.
constexpr LRESULT kAutoBaudChoice = 0;

// OK copies at most 7 characters of the port choice ("COM256" fits).
constexpr int kPortTextLimit = 8;

void setUpPortList(HWND list)
{
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const wchar_t* const headers[] = {L"Name", L"Device Destricption"};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
        lvc.fmt = LVCFMT_LEFT;
        lvc.pszText = const_cast<wchar_t*>(headers[column]);
        lvc.iSubItem = column;
        SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&lvc));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
    }
}

// Index of the table entry with the configured "DeviceID", or -1.
int deviceTypeOf(DWORD id)
{
    for (int i = 0; i < kDeviceTypeCount; ++i)
        if (DeviceTable[i].deviceId == id)
            return i;
    return -1;
}

// Shows the configured device type, so that OK without touching keeps it (a type read
// from the settings file must not fall back to the first entry). A "DeviceID" that matches
// neither entry is shown with no selection and survives OK, like an unlisted baud rate.
void fillDeviceTypes(HWND combo)
{
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kDeviceTypeCount; ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DeviceTable[i].displayName));
    SendMessageW(combo, CB_SETCURSEL, deviceTypeOf(deviceId), 0);
}

void selectListRow(HWND list, int index)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
}

void placeOverOwner(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT main;
    if (!owner || !GetWindowRect(owner, &main))
        return;
    const int x = main.left + (main.right - main.left) / 4;
    const int y = main.top + (main.bottom - main.top) / 4;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL onInitDialog(HWND dialog)
{
    setupDialogWindow = dialog;
    setUpPortList(GetDlgItem(dialog, IDC_SETUP_PORT_LIST));
    fillDeviceTypes(GetDlgItem(dialog, IDC_SETUP_DEVICE_COMBO));
    fillSetupLists(dialog);
    // Why the dialog came up, when a connection failed; nothing when the user opened it.
    SetDlgItemTextW(dialog, IDC_SETUP_REASON, setupReason);
    placeOverOwner(dialog);
    return TRUE;
}

void acceptChoices(HWND dialog)
{
    const LRESULT deviceChoice =
        SendDlgItemMessageW(dialog, IDC_SETUP_DEVICE_COMBO, CB_GETCURSEL, 0, 0);
    if (deviceChoice >= 0 && deviceChoice < kDeviceTypeCount) {
        deviceTypeIndex = static_cast<int32_t>(deviceChoice);
        deviceId = DeviceTable[deviceTypeIndex].deviceId;
    }

    wchar_t port[kPortTextLimit] = L"";
    GetDlgItemTextW(dialog, IDC_SETUP_PORT_COMBO, port, kPortTextLimit);
    lstrcpynW(portSettings.portName, port, kPortNameLength);

    const LRESULT baudChoice =
        SendDlgItemMessageW(dialog, IDC_SETUP_BAUD_COMBO, CB_GETCURSEL, 0, 0);
    if (baudChoice != CB_ERR) {
        const LRESULT rate =
            SendDlgItemMessageW(dialog, IDC_SETUP_BAUD_COMBO, CB_GETITEMDATA, baudChoice, 0);
        baudAuto = rate == kAutoBaudChoice;
        if (!baudAuto)
            portSettings.baudRate = static_cast<DWORD>(rate);
    }
}

void endWith(HWND dialog, INT_PTR result)
{
    setupDialogResult = result;
    EndDialog(dialog, result);
}

BOOL onNotify(HWND dialog, const NMHDR* header)
{
    if (header->idFrom != IDC_SETUP_PORT_LIST || header->code != LVN_ITEMCHANGED)
        return FALSE;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
        change->iItem != -1)
        SendDlgItemMessageW(dialog, IDC_SETUP_PORT_COMBO, CB_SETCURSEL, change->iItem, 0);
    return FALSE;
}

void onPortChoiceChanged(HWND dialog)
{
    const LRESULT choice = SendDlgItemMessageW(dialog, IDC_SETUP_PORT_COMBO, CB_GETCURSEL, 0, 0);
    if (choice != CB_ERR)
        selectListRow(GetDlgItem(dialog, IDC_SETUP_PORT_LIST), static_cast<int>(choice));
}

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_NOTIFY:
        return onNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SETUP_SOURCE_FILE:
        case IDC_SETUP_SOURCE_NETWORK: {
            acceptChoices(dialog);
            const bool chosen = LOWORD(wParam) == IDC_SETUP_SOURCE_FILE
                                    ? chooseRecordingFile(dialog, portSettings.baudRate)
                                    : chooseNetworkSource(dialog);
            if (chosen)
                endWith(dialog, kSetupAccepted);
            return TRUE;
        }
        case IDOK:
            sourceSettings.kind = ReceiverSourceKind::SerialPort;
            acceptChoices(dialog);
            endWith(dialog, kSetupAccepted);
            return TRUE;
        case IDCANCEL:
            endWith(dialog, kSetupDismissed);
            return TRUE;
        case IDC_SETUP_PORT_COMBO:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                onPortChoiceChanged(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        endWith(dialog, kSetupDismissed);
        return TRUE;
    case WM_DESTROY:
        setupDialogWindow = nullptr;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void fillSetupLists(HWND dialog)
{
    HWND portCombo = GetDlgItem(dialog, IDC_SETUP_PORT_COMBO);
    HWND baudCombo = GetDlgItem(dialog, IDC_SETUP_BAUD_COMBO);
    HWND list = GetDlgItem(dialog, IDC_SETUP_PORT_LIST);
    SendMessageW(portCombo, CB_RESETCONTENT, 0, 0);
    SendMessageW(baudCombo, CB_RESETCONTENT, 0, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);

    SendMessageW(baudCombo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"Auto"));
    SendMessageW(baudCombo, CB_SETITEMDATA, 0, kAutoBaudChoice);
    if (baudAuto)
        SendMessageW(baudCombo, CB_SETCURSEL, 0, 0);
    for (int i = 0; i < kBaudRateCount; ++i) {
        wchar_t text[12];
        swprintf(text, 12, L"%d", static_cast<int>(kBaudRates[i]));
        SendMessageW(baudCombo, CB_INSERTSTRING, i + 1, reinterpret_cast<LPARAM>(text));
        SendMessageW(baudCombo, CB_SETITEMDATA, i + 1, kBaudRates[i]);
        if (!baudAuto && kBaudRates[i] == portSettings.baudRate)
            SendMessageW(baudCombo, CB_SETCURSEL, i + 1, 0);
    }

    serialPort.enumeratePorts();
    int listed = 0;
    for (uint32_t i = 0; i < kPortTableSize; ++i) {
        const PortTableEntry& entry = serialPort.portTable[i];
        if (!entry.present)
            continue;
        wchar_t name[16];
        swprintf(name, 16, L"COM%d", static_cast<int>(entry.portNumber));
        SendMessageW(portCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));

        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = listed;
        item.pszText = name;
        const LRESULT row = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (row != -1) {
            LVITEMW description{};
            description.iSubItem = 1;
            description.pszText = const_cast<wchar_t*>(entry.description);
            SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&description));
        }
        ++listed;
    }

    // The port in use is the proposal when it is there, so OK without looking never moves
    // the user to another port; otherwise the first port found.
    LRESULT inUse = SendMessageW(portCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(portSettings.portName));
    if (inUse == CB_ERR)
        inUse = 0;
    SendMessageW(portCombo, CB_SETCURSEL, static_cast<WPARAM>(inUse), 0);
    selectListRow(list, static_cast<int>(inUse));
}

bool setupOpenedByUser = false;
bool setupAfterSilence = false;
wchar_t setupReason[256] = L"";

void explainConnectionFailure()
{
    setupReason[0] = L'\0';
    if (setupOpenedByUser)
        return;
    const DashboardReadings& r = dashboard.readings;
    ConnectionEvidence evidence{};
    // After the sync watch the port was open and the decoder had no line from it;
    // otherwise the open itself failed.
    (void)r;
    evidence.opened = setupAfterSilence;
    evidence.openError = serialPort.lastError.load();
    evidence.bytesReceived = bytesSinceConnect.load();
    evidence.sentences = dashboard.protocolSynced ? 1 : 0;
    evidence.baudRate = portSettings.baudRate;
    char port[kPortNameLength + 1];
    if (WideCharToMultiByte(CP_ACP, 0, portSettings.portName, -1, port, sizeof port, nullptr,
                            nullptr) == 0)
        port[0] = '\0';
    char text[256];
    if (baudHuntFoundNothing) {
        // Garbage at a wrong rate may pass as a line; only a found rate counts as sentences.
        evidence.sentences = 0;
        formatBaudHuntProblem(evidence, baudHunt.candidates, baudHunt.ratesTried(), port, text,
                              sizeof text);
    } else {
        formatConnectionProblem(evidence, port, text, sizeof text);
    }
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, setupReason, 256) == 0)
        setupReason[0] = L'\0';
    // What was explained is over: the next connect starts a new count.
    noteConnection(dashboard.readings, portIsOpen(), programClock.ticks32());
    bytesSinceConnect.store(0);
}

INT_PTR runSetupDialog(HWND mainWindow)
{
    if (setupDialogWindow)
        return kSetupAccepted;
    explainConnectionFailure();
    setupDialogResult = kSetupDismissed;
    const INT_PTR result = DialogBoxParamW(appInstance, MAKEINTRESOURCEW(IDD_SETUP_DIALOG),
                                           mainWindow, setupDialogProc, 0);
    setupDialogWindow = nullptr;
    // A dialog that could not be made changed nothing: report it as dismissed so the
    // caller does not retry a port it knows fails.
    return result == kSetupAccepted ? kSetupAccepted : kSetupDismissed;
}

bool isSetupDialogOpen()
{
    return setupDialogWindow != nullptr;
}

void onDeviceChangeForSetup(WPARAM wParam, LPARAM)
{
    if (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE)
        return;
    if (setupDialogWindow)
        fillSetupLists(setupDialogWindow);
}
