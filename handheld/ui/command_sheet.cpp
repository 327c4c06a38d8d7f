#include "command_sheet.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>

#include "app_state.h"
#include "command_wait.h"
#include "message_boxes.h"
#include "offered_bauds.h"
#include "sheet_ids.h"
#include "switch_check.h"
#include "ttff_timing.h"

namespace {

// The Windows CE sheet callback asks which control version the sheet is written for; the
// desktop never asks (the same number means "button pressed" there and wants no answer).
constexpr UINT kSheetCallbackGetVersion = 3;
constexpr int kSheetVersion = 0x020C;
constexpr int kSheetTabControlId = 0x3020;

constexpr int32_t kClockDrift = 96000;
constexpr uint8_t kChannels = 12;
constexpr DWORD kFactoryResetPause = 800;
constexpr int kNumberUnits = 8;  // the page's numbers are read up to 7 characters

// The reset kind the Initialize page opens with: hot start, or the last one chosen unless it
// was the factory reset (one careless OK must not wipe the receiver).
int lastResetChoice = IDC_INIT_HOT;

// The ten rows of the NMEA page, in the receiver's message order.
const int kRateEdits[kNmeaRateCount] = {
    IDC_NMEA_RATE_GGA,   IDC_NMEA_RATE_GLL,  IDC_NMEA_RATE_GSA, IDC_NMEA_RATE_GSV,
    IDC_NMEA_RATE_RMC,   IDC_NMEA_RATE_VTG,  IDC_NMEA_RATE_MSS, IDC_NMEA_RATE_USER1,
    IDC_NMEA_RATE_USER2, IDC_NMEA_RATE_USER3};
const char16_t* const kDefaultRates[kNmeaRateCount] = {u"1", u"0", u"5", u"5", u"1",
                                                       u"1", u"0", u"0", u"0", u"0"};

void warn(HWND page, const wchar_t* text)
{
    showMessageBox(page, text, L"Warning!", MB_OK | MB_ICONEXCLAMATION);
}

// Writes one command to the open port and waits for it to leave; on failure shows the
// page's warning. The wait uses the rate in force before the command.
bool sendCommand(HWND page, const void* bytes, size_t length, const wchar_t* failureText)
{
    const int32_t baudBefore = portBaud.load();
    if (!writeCommand(currentPortHandle(), bytes, static_cast<DWORD>(length))) {
        warn(page, failureText);
        return false;
    }
    noteCommandWritten();
    Sleep(commandWaitMilliseconds(length, baudBefore));
    return true;
}

bool sendSentence(HWND page, const char* text, const wchar_t* failureText)
{
    return sendCommand(page, text, strlen(text), failureText);
}

bool isCurrentPage(HWND page)
{
    return PropSheet_GetCurrentPageHwnd(GetParent(page)) == page;
}

bool checked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

long numberIn(HWND page, int id)
{
    wchar_t text[kNumberUnits] = {};
    GetDlgItemTextW(page, id, text, kNumberUnits);
    return wcstol(text, nullptr, 10);
}

void fillBaudList(HWND page, int id, int32_t selected)
{
    HWND list = GetDlgItem(page, id);
    wchar_t text[16];
    for (int i = 0; i < kOfferedBaudCount; ++i) {
        swprintf(text, 16, L"%d", static_cast<int>(kOfferedBauds[i]));
        SendMessageW(list, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text));
    }
    swprintf(text, 16, L"%d", static_cast<int>(selected));
    LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text));
    SendMessageW(list, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
}

// The rate chosen in a baud list. With nothing chosen (the stored rate was none of the
// five) the port's current rate stands: telling the receiver to go to 0 baud would cut it
// off for good.
int32_t chosenBaud(HWND page, int id)
{
    const long baud = numberIn(page, id);
    return baud > 0 ? static_cast<int32_t>(baud) : portBaud.load();
}

void setRateText(HWND page, int index, const char16_t* text)
{
    wchar_t wide[kNmeaRateUnits] = {};
    for (int i = 0; i < kNmeaRateUnits - 1 && text[i] != u'\0'; ++i)
        wide[i] = static_cast<wchar_t>(text[i]);
    SetDlgItemTextW(page, kRateEdits[index], wide);
}

void storeRateText(int index, const wchar_t* text)
{
    char16_t(&stored)[kNmeaRateUnits] = settingsRecord.nmeaRateText[index];
    int i = 0;
    for (; i < kNmeaRateUnits - 1 && text[i] != L'\0'; ++i)
        stored[i] = static_cast<char16_t>(text[i]);
    for (; i < kNmeaRateUnits; ++i)
        stored[i] = u'\0';
}

// ---- Page "Initialize"

uint8_t resetConfiguration(HWND page)
{
    uint8_t kind = checked(page, IDC_INIT_FACTORY) ? 8
                   : checked(page, IDC_INIT_COLD)  ? 4
                   : checked(page, IDC_INIT_WARM)  ? 2
                                                   : 0;
    if (checked(page, IDC_INIT_RAW_TRACK))
        kind += 0x10;
    if (checked(page, IDC_INIT_DEVELOPMENT))
        kind += 0x20;
    return kind;
}

bool confirmFactoryReset(HWND page)
{
    return showMessageBox(page,
                          L"A factory reset clears everything the receiver has stored (its "
                          L"almanac, position, protocol and rate); it then starts at its power-on "
                          L"setting and needs minutes to fix again. Reset the receiver to its "
                          L"factory settings?",
                          L"Factory reset", MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

// False when the user called off a factory reset: the sheet then stays open.
bool initializePageOk(HWND page)
{
    const uint8_t configuration = resetConfiguration(page);
    const bool factory = checked(page, IDC_INIT_FACTORY);
    if (factory && !confirmFactoryReset(page))
        return false;
    if (!factory)
        lastResetChoice = checked(page, IDC_INIT_COLD)   ? IDC_INIT_COLD
                          : checked(page, IDC_INIT_WARM) ? IDC_INIT_WARM
                                                         : IDC_INIT_HOT;
    switch (protocolMode.load()) {
    case ProtocolSirf: {
        uint8_t frame[kInitializeDataSourceFrameSize] = {};
        putDeviceOrder32(frame + InitializeDataSourceField::clockDrift, kClockDrift);
        frame[InitializeDataSourceField::channels] = kChannels;
        frame[InitializeDataSourceField::resetConfiguration] = configuration;
        size_t length = SirfStreamParser::buildInitializeDataSource(frame);
        if (sendCommand(page, frame, length, L"ID128 Command Error!"))
            beginRestartTiming(configuration);
        break;
    }
    case ProtocolNmea:
        if (sendSentence(page,
                         nmeaStreamParser().buildPsrf101(0, 0, 0, kClockDrift, 0, 0, kChannels,
                                                         configuration),
                         L"SiRF101 Command Error!"))
            beginRestartTiming(configuration);
        break;
    default:
        break;
    }
    // A factory reset also forgets the receiver's protocol and rate: find them again.
    if (factory) {
        Sleep(kFactoryResetPause);
        // Units of the old setting still queued would otherwise end the detection at once.
        discardReceived();
        protocolMode.store(ProtocolDetect);
        checkDetectionButton(true);
    }
    return true;
}

// The sheet's OK applies the page in front; the other pages keep what they show. A page
// that refuses keeps the sheet open.
INT_PTR applyFromSheet(HWND page, bool (*pageOk)(HWND))
{
    LONG_PTR result = PSNRET_NOERROR;
    if (isCurrentPage(page) && !pageOk(page))
        result = PSNRET_INVALID_NOCHANGEPAGE;
    SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
    return TRUE;
}

bool isApply(LPARAM lParam)
{
    return reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY);
}

INT_PTR CALLBACK initializePageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        if (isApply(lParam))
            return applyFromSheet(page, initializePageOk);
        return FALSE;
    case WM_INITDIALOG:
        CheckRadioButton(page, IDC_INIT_HOT, IDC_INIT_FACTORY, lastResetChoice);
        CheckDlgButton(page, IDC_INIT_RAW_TRACK, BST_CHECKED);
        CheckDlgButton(page, IDC_INIT_DEVELOPMENT, BST_CHECKED);
        return TRUE;
    }
    return FALSE;
}

// ---- Page "NMEA"

void nmeaPageDefault(HWND page)
{
    SendDlgItemMessageW(page, IDC_NMEA_BAUD, CB_SETCURSEL, 0, 0);  // "4800"
    for (int i = 0; i < kNmeaRateCount; ++i) {
        setRateText(page, i, kDefaultRates[i]);
        char16_t(&stored)[kNmeaRateUnits] = settingsRecord.nmeaRateText[i];
        memset(stored, 0, sizeof stored);
        for (int c = 0; kDefaultRates[i][c] != u'\0'; ++c)
            stored[c] = kDefaultRates[i][c];
    }
}

bool nmeaPageOk(HWND page)
{
    const int32_t baud = chosenBaud(page, IDC_NMEA_BAUD);
    settingsRecord.nmeaPageBaud = baud;
    uint8_t rates[kNmeaRateCount];
    for (int i = 0; i < kNmeaRateCount; ++i)
        rates[i] = static_cast<uint8_t>(numberIn(page, kRateEdits[i]));  // its low 8 bits

    switch (protocolMode.load()) {
    case ProtocolSirf: {
        uint8_t frame[kSwitchToNmeaFrameSize] = {};
        frame[SwitchToNmeaField::mode] = 2;
        for (int i = 0; i < kNmeaRateCount; ++i) {
            frame[SwitchToNmeaField::firstRatePair + 2 * i] = rates[i];
            frame[SwitchToNmeaField::firstRatePair + 2 * i + 1] = 1;
        }
        putDeviceOrder16(frame + SwitchToNmeaField::baud, static_cast<uint16_t>(baud));
        size_t length = SirfStreamParser::buildSwitchToNmea(frame);
        const int32_t before = portBaud.load();
        if (sendCommand(page, frame, length, L"ID129 Command Error!"))
            verifySwitch(page, LinkSetting{ProtocolSirf, before}, LinkSetting{ProtocolNmea, baud});
        break;
    }
    case ProtocolNmea: {
        NmeaStreamParser& nmea = nmeaStreamParser();
        for (int i = 0; i < kNmeaRateCount; ++i)
            sendSentence(page, nmea.buildPsrf103(static_cast<uint8_t>(i), 0, rates[i], 1),
                         L"SiRF103 Command Error!");
        const int32_t before = portBaud.load();
        if (baud != before &&
            sendSentence(page, nmea.buildPsrf100(1, baud, 8, 1, 0), L"SiRF100 Command Error!"))
            verifySwitch(page, LinkSetting{ProtocolNmea, before}, LinkSetting{ProtocolNmea, baud});
        break;
    }
    default:
        break;
    }

    for (int i = 0; i < kNmeaRateCount; ++i) {
        wchar_t text[kNmeaRateUnits] = {};
        GetDlgItemTextW(page, kRateEdits[i], text, kNmeaRateUnits);
        storeRateText(i, text);
    }
    return true;
}

void initializeNmeaPage(HWND page)
{
    fillBaudList(page, IDC_NMEA_BAUD, settingsRecord.nmeaPageBaud);
    for (int i = 0; i < kNmeaRateCount; ++i)
        setRateText(page, i, settingsRecord.nmeaRateText[i]);
}

INT_PTR CALLBACK nmeaPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        if (isApply(lParam))
            return applyFromSheet(page, nmeaPageOk);
        return FALSE;
    case WM_INITDIALOG:
        initializeNmeaPage(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_NMEA_DEFAULT) {
            nmeaPageDefault(page);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// ---- Page "SiRF"

bool sirfPageOk(HWND page)
{
    const int32_t baud = chosenBaud(page, IDC_SIRF_BAUD);
    const int32_t before = portBaud.load();
    settingsRecord.sirfPageBaud = baud;
    switch (protocolMode.load()) {
    case ProtocolSirf:
        if (baud != portBaud.load()) {
            uint8_t frame[kSetMainSerialPortFrameSize] = {};
            putDeviceOrder32(frame + SetMainSerialPortField::baud, static_cast<uint32_t>(baud));
            frame[SetMainSerialPortField::dataBits] = 8;
            frame[SetMainSerialPortField::stopBits] = 1;
            frame[SetMainSerialPortField::parity] = 0;
            frame[SetMainSerialPortField::reserved] = 0;
            size_t length = SirfStreamParser::buildSetMainSerialPort(frame);
            if (sendCommand(page, frame, length, L"ID134 Command Error!"))
                verifySwitch(page, LinkSetting{ProtocolSirf, before},
                             LinkSetting{ProtocolSirf, baud});
        }
        break;
    case ProtocolNmea:
        // Sent at the same rate too: it is what switches the protocol.
        if (sendSentence(page, nmeaStreamParser().buildPsrf100(0, baud, 8, 1, 0),
                         L"SiRF100 Command Error!"))
            verifySwitch(page, LinkSetting{ProtocolNmea, before}, LinkSetting{ProtocolSirf, baud});
        break;
    default:
        break;
    }
    return true;
}

INT_PTR CALLBACK sirfPageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        if (isApply(lParam))
            return applyFromSheet(page, sirfPageOk);
        return FALSE;
    case WM_INITDIALOG:
        fillBaudList(page, IDC_SIRF_BAUD, settingsRecord.sirfPageBaud);
        SetDlgItemTextW(page, IDC_SIRF_DATA_BITS, L"8");
        SetDlgItemTextW(page, IDC_SIRF_STOP_BITS, L"1");
        SetDlgItemTextW(page, IDC_SIRF_PARITY, L"N");
        return TRUE;
    }
    return FALSE;
}

// ---- The sheet

HWND sheetOwner = nullptr;

// Tabs at the bottom, as on the handheld; on the desktop the sheet also covers the owner's
// client area, the nearest to the handheld's full-screen sheet.
int CALLBACK sheetCallback(HWND sheet, UINT message, LPARAM)
{
    if (message == kSheetCallbackGetVersion && sheet == nullptr)
        return kSheetVersion;
    if (message == PSCB_INITIALIZED) {
        HWND tabs = GetDlgItem(sheet, kSheetTabControlId);
        if (tabs != nullptr)
            SetWindowLongW(tabs, GWL_STYLE, GetWindowLongW(tabs, GWL_STYLE) | TCS_BOTTOM);
        if (sheetOwner != nullptr) {
            POINT origin{0, 0};
            ClientToScreen(sheetOwner, &origin);
            SetWindowPos(sheet, nullptr, origin.x, origin.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return 0;
}

PROPSHEETPAGEW pageOf(int templateId, DLGPROC procedure)
{
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = GetModuleHandleW(nullptr);
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = procedure;
    return page;
}

}  // namespace

bool switchReceiverTo(HWND owner, LinkSetting from, LinkSetting to)
{
    const wchar_t* failure = L"The switch command could not be written to the port.";
    bool sent = false;
    if (from.protocol == ProtocolSirf && to.protocol == ProtocolNmea) {
        uint8_t frame[kSwitchToNmeaFrameSize] = {};
        frame[SwitchToNmeaField::mode] = 2;
        for (int i = 0; i < kNmeaRateCount; ++i) {
            long rate = 0;
            for (int c = 0; c < kNmeaRateUnits && settingsRecord.nmeaRateText[i][c] >= u'0' &&
                            settingsRecord.nmeaRateText[i][c] <= u'9';
                 ++c)
                rate = rate * 10 + (settingsRecord.nmeaRateText[i][c] - u'0');
            frame[SwitchToNmeaField::firstRatePair + 2 * i] = static_cast<uint8_t>(rate);
            frame[SwitchToNmeaField::firstRatePair + 2 * i + 1] = 1;
        }
        putDeviceOrder16(frame + SwitchToNmeaField::baud, static_cast<uint16_t>(to.baud));
        sent = sendCommand(owner, frame, SirfStreamParser::buildSwitchToNmea(frame), failure);
    } else if (from.protocol == ProtocolSirf && to.protocol == ProtocolSirf) {
        uint8_t frame[kSetMainSerialPortFrameSize] = {};
        putDeviceOrder32(frame + SetMainSerialPortField::baud, static_cast<uint32_t>(to.baud));
        frame[SetMainSerialPortField::dataBits] = 8;
        frame[SetMainSerialPortField::stopBits] = 1;
        sent = sendCommand(owner, frame, SirfStreamParser::buildSetMainSerialPort(frame), failure);
    } else if (from.protocol == ProtocolNmea) {
        sent = sendSentence(
            owner,
            nmeaStreamParser().buildPsrf100(to.protocol == ProtocolSirf ? 0 : 1, to.baud, 8, 1, 0),
            failure);
    }
    return sent && verifySwitch(owner, from, to) == SwitchOutcome::Verified;
}

void runCommandSheet(HWND mainWindow)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);

    PROPSHEETPAGEW pages[3] = {pageOf(IDD_PAGE_INITIALIZE, initializePageProc),
                               pageOf(IDD_PAGE_NMEA, nmeaPageProc),
                               pageOf(IDD_PAGE_SIRF, sirfPageProc)};
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_NOAPPLYNOW;
    header.hwndParent = mainWindow;
    header.hInstance = GetModuleHandleW(nullptr);
    header.pszCaption = L"Orvane Sheet";
    header.nPages = 3;
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = sheetCallback;
    sheetOwner = mainWindow;
    PropertySheetW(&header);
    sheetOwner = nullptr;
}
