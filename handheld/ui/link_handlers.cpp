#include "link_handlers.h"

#include <commctrl.h>

#include <cwchar>

#include "app_state.h"
#include "ce_shell.h"
#include "main_window.h"
#include "receive_dispatch.h"
#include "receiver_watch.h"
#include "resource_ids.h"
#include "switch_check.h"
#include "ttff_timing.h"
#include "views.h"

namespace {

constexpr wchar_t kFixSound[] = L"\\Windows\\Alarm2.wav";
constexpr UINT kWatchPeriodMs = 500;

// Written by the reader's handlers at each valid unit; read by the watch timer.
std::atomic<uint32_t> unitCount{0};
std::atomic<bool> unitFixed{false};
// User-interface thread only.
ReceiverWatch watch;
uint32_t unitsSeen = 0;
bool unfixedForStale = false;
std::atomic<bool> noReceiverShown{false};
bool silentShown = false;
int silentHuntStep = 0;

void noteUnit(bool fixed)
{
    unitFixed.store(fixed);
    unitCount.fetch_add(1);
}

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
    const bool concluded = protocolMode.compare_exchange_strong(current, mode);
    if (!concluded && current != mode)
        return;
    // This runs at every unit: the status part and the button are only written when they
    // say otherwise (the part's text is remembered by setStatusPart).
    setStatusPart(0, name);
    if (concluded || detectionButtonDown())
        checkDetectionButton(false);
}

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        placeOverOwner(dialog);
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
    nmea.onRmc = onRmcView;
    nmea.onVtg = onVtgView;
    nmea.onZda = onZdaView;
    nmea.onSky = onSkyHandler;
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
    sirf.onGeodeticNav = onGeodeticNavView;
    installTtffHandlers(nmea, sirf);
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
        startReceiverWatch(window);
        runActivityLamp(true);
    } else {
        if (window != nullptr)
            KillTimer(window, IDT_MESSAGE_REDRAW);
        setMessageListRedraw(true);
        updateConnectMenu(IDM_DISCONNECT);
        setStatusPart(0, L"Disconnect");
        stopReceiverWatch(window);
        runActivityLamp(false);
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
    // The chunk's lines reach the list in one batch, which holds the list's repaint on the
    // window's own thread (takeMessageBatch): a message from here would be one more round
    // trip between the threads each time the timer lets the list repaint. A chunk decoded
    // on the window's thread (a network or replay source) is batched the same way.
    beginMessageBatch();
}

void MainLinkView::addRawMessageLine(const wchar_t* line)
{
    addMessageListLine(line);
}

void MainLinkView::chunkHandled()
{
    flushMessageLines();
}

void onSkyHandler(NmeaStreamParser&, const SkyTable& sky)
{
    onSkyNavigationView(sky);
    onSkySignalView(sky);
}

void onFixChangeHandler(NmeaStreamParser&, bool fixed)
{
    showFix(fixed);
}
void onFixChangeHandler(SirfStreamParser&, bool fixed)
{
    showFix(fixed);
}
void onNmeaDetected(NmeaStreamParser& parser)
{
    noteValidUnit(ProtocolNmea);
    noteUnit(parser.fixFlag());
    showDetected(ProtocolNmea, L"NMEA");
}
void onSirfDetected(SirfStreamParser& parser)
{
    noteValidUnit(ProtocolSirf);
    noteUnit(parser.fixFlag());
    showDetected(ProtocolSirf, L"SiRF");
}
void onLinkSearching(NmeaStreamParser&)
{
    if (!noReceiverShown.load())
        setStatusPart(0, L"Connect...");
}
void onLinkSearching(SirfStreamParser&)
{
    if (!noReceiverShown.load())
        setStatusPart(0, L"Connect...");
}

void startReceiverWatch(HWND window)
{
    watch.opened(orvaneClock.ticks32());
    unitsSeen = unitCount.load();
    // The parser's fix flag outlives a connection; the status shows it again once units
    // of this connection arrive.
    unfixedForStale = true;
    noReceiverShown.store(false);
    silentShown = false;
    silentHuntStep = 0;
    // Values of an earlier connection stay marked as last known until this one is current.
    // A real timer only wakes the watch; what it decides goes by the program's clock.
    if (window != nullptr)
        SetTimer(window, IDT_RECEIVER_WATCH, kWatchPeriodMs, nullptr);
}

void stopReceiverWatch(HWND window)
{
    if (window != nullptr)
        KillTimer(window, IDT_RECEIVER_WATCH);
    watch.closed();
    noReceiverShown.store(false);
    silentShown = false;
    // What the views show is what was last known, not the present.
    setNavigationStale(true);
    setStatusPart(3, L"Unfixed");
}

void showNoReceiver()
{
    char text[kWatchTextSize];
    char device[16] = {};
    const wchar_t* name = portDeviceName();
    for (int i = 0; i < 15 && name[i] != L'\0'; ++i)
        device[i] = static_cast<char>(name[i]);
    noReceiverText(device, portBaud.load(), protocolMode.load() == ProtocolDetect, text);
    wchar_t wide[kWatchTextSize];
    size_t i = 0;
    for (; i + 1 < kWatchTextSize && text[i] != '\0'; ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    wide[i] = L'\0';
    noReceiverShown.store(true);
    setStatusPart(0, L"No receiver");
    setStatusPart(4, wide);
    addMessageListSentence(wide);
}

void onReceiverWatchTimer()
{
    // A switch being checked owns the port and the rate until it is done.
    if (switchCheckRunning() || !portIsOpen())
        return;
    const uint32_t now = orvaneClock.ticks32();
    const uint32_t count = unitCount.load();
    if (count != unitsSeen) {
        unitsSeen = count;
        watch.noteValidUnit(now);
        watch.noteFix(unitFixed.load(), now);
    }
    const WatchState state = watch.tick(now);
    if (watch.changed()) {
        switch (state) {
        case WatchState::Current: {
            setNavigationStale(false);
            const bool told = noReceiverShown.exchange(false);
            if (told)
                setStatusPart(4, L"");
            if (told || silentShown) {
                const int32_t mode = protocolMode.load();
                setStatusPart(0, mode == ProtocolSirf   ? L"SiRF"
                                 : mode == ProtocolNmea ? L"NMEA"
                                                        : L"Connect...");
            }
            silentShown = false;
            if (unfixedForStale && unitFixed.load())
                setStatusPart(3, L"Fixed");
            unfixedForStale = false;
            break;
        }
        case WatchState::Stale:
            // A fix lost while data goes on greys only the rows that stopped (by their age);
            // silence makes the whole view the last known.
            setNavigationStale(watch.silent());
            setStatusPart(3, L"Unfixed");
            unfixedForStale = true;
            // A receiver that stopped sending is not one that lost its fix.
            if (watch.silent() && !silentShown) {
                silentShown = true;
                setStatusPart(0, L"Silent");
            }
            break;
        case WatchState::NoReceiver:
            if (watch.everHeard())
                setNavigationStale(true);
            setStatusPart(3, L"Unfixed");
            unfixedForStale = true;
            showNoReceiver();
            break;
        default:
            break;
        }
    }
    // Detection steps by the bytes that arrive; with none arriving it is stepped here.
    if (protocolMode.load() == ProtocolDetect && watch.silentHuntStepDue(now)) {
        silentHuntStep = (silentHuntStep + 1) % kOfferedBaudCount;
        int32_t baud = kOfferedBauds[silentHuntStep];
        if (baud == portBaud.load())
            baud = kOfferedBauds[silentHuntStep = (silentHuntStep + 1) % kOfferedBaudCount];
        setBaudRate(baud);
        showNoReceiver();
    }
}

void showAboutBox(HWND owner)
{
    DialogBoxParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                    MAKEINTRESOURCEW(IDD_ABOUT), owner, aboutProc, 0);
}

void MainLinkView::otherSourceChanged()
{
    if (HWND window = mainWindowHandle())
        PostMessageW(window, WM_OTHER_SOURCE_STATUS, 0, 0);
}
