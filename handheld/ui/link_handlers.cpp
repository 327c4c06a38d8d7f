#include "link_handlers.h"

#include <commctrl.h>

#include <cwchar>

#include "app_state.h"
#include "ce_shell.h"
#include "main_window.h"
#include "resource_ids.h"
#include "views.h"

namespace {

constexpr wchar_t kFixSound[] = L"\\Windows\\Alarm2.wav";

void showFix(bool fixed)
{
    if (fixed) {
        setStatusPart(3, L"Fixed");
        ceshell::playSoundFile(kFixSound);
    } else {
        setStatusPart(3, L"Unfixed");
    }
}

void showDetected(int32_t mode, const wchar_t* name)
{
    if (!portIsOpen())
        return;
    // Only detection is concluded here. A unit of the other protocol still on its way when a
    // command page has just switched the receiver (and protocolMode) must not switch back.
    int32_t current = ProtocolDetect;
    if (!protocolMode.compare_exchange_strong(current, mode) && current != mode)
        return;
    setStatusPart(0, name);
    checkDetectionButton(false);
}

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // Escape and the close box end it like OK.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

void MainLinkView::installHandlers(NmeaStreamParser& nmea, SirfStreamParser& sirf)
{
    nmea.onGga = onGgaView;
    nmea.onGsa = onGsaView;
    nmea.onGsv = onGsvView;
    nmea.onFixChange = onFixChangeHandler;
    nmea.onSentence = onMessageLine;
    nmea.onNoStart = onLinkSearching;
    nmea.onGoodSentence = onNmeaDetected;
    sirf.onFixChange = onFixChangeHandler;
    sirf.onText = onMessageLine;
    sirf.onNoSync = onLinkSearching;
    sirf.onGoodFrame = onSirfDetected;
    sirf.onNavData = onNavDataView;
    sirf.onTracker = onTrackerView;
}

void MainLinkView::showPortOpen(bool open)
{
    HWND window = mainWindowHandle();
    HWND menuBar = menuBarWindow();
    if (menuBar != nullptr) {
        SendMessageW(menuBar, TB_CHECKBUTTON, IDM_CONNECT_BUTTON,
                     MAKELPARAM(open ? TRUE : FALSE, 0));
        SendMessageW(menuBar, TB_CHANGEBITMAP, IDM_CONNECT_BUTTON, MAKELPARAM(open ? 4 : 0, 0));
    }
    HMENU menu = window != nullptr ? GetMenu(window) : nullptr;
    if (menu != nullptr)
        EnableMenuItem(menu, IDM_COMMAND, MF_BYCOMMAND | (open ? MF_ENABLED : MF_GRAYED));
    if (open) {
        if (window != nullptr)
            SetTimer(window, IDT_MESSAGE_REDRAW, 1000, nullptr);
        setMessageListRedraw(false);
        updateConnectMenu(IDM_CONNECT);
        setStatusPart(0, L"Connect...");
    } else {
        if (window != nullptr)
            KillTimer(window, IDT_MESSAGE_REDRAW);
        setMessageListRedraw(true);
        updateConnectMenu(IDM_DISCONNECT);
        setStatusPart(0, L"Disconnect");
    }
}

void MainLinkView::showPortRate(const wchar_t* deviceName, int32_t baud)
{
    setStatusPart(1, deviceName);
    wchar_t text[16];
    swprintf(text, 16, L"%d", static_cast<int>(baud));
    setStatusPart(2, text);
}

void MainLinkView::setActivityLamp(bool on)
{
    ::setActivityLamp(on);
}

void MainLinkView::holdMessageListRedraw()
{
    setMessageListRedraw(false);
}

void MainLinkView::addRawMessageLine(const wchar_t* line)
{
    addMessageListLine(line);
}

void onFixChangeHandler(NmeaStreamParser&, bool fixed)
{
    showFix(fixed);
}
void onFixChangeHandler(SirfStreamParser&, bool fixed)
{
    showFix(fixed);
}
void onNmeaDetected(NmeaStreamParser&)
{
    noteValidUnit(ProtocolNmea);
    showDetected(ProtocolNmea, L"NMEA");
}
void onSirfDetected(SirfStreamParser&)
{
    noteValidUnit(ProtocolSirf);
    showDetected(ProtocolSirf, L"SiRF");
}
void onLinkSearching(NmeaStreamParser&)
{
    setStatusPart(0, L"Connect...");
}
void onLinkSearching(SirfStreamParser&)
{
    setStatusPart(0, L"Connect...");
}

void showAboutBox(HWND owner)
{
    DialogBoxParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                    MAKEINTRESOURCEW(IDD_ABOUT), owner, aboutProc, 0);
}
