#include "main_window.h"

#include <dbt.h>
#include <shellapi.h>

#include <initializer_list>

#include "about_box.h"
#include "app_state.h"
#include "child_views.h"
#include "clock_set.h"
#include "dashboard_hooks.h"
#include "dashboard_paint.h"
#include "drawing_objects.h"
#include "pelorin_app.h"
#include "program_clock.h"
#include "program_help.h"
#include "receiver_connection.h"
#include "receiver_source.h"
#include "reset_panel.h"
#include "resource_ids.h"
#include "settings.h"
#include "source_ids.h"
#include "setup_dialog.h"
#include "skinned_buttons.h"
#include "tooltips.h"
#include "ttff_bench_dialog.h"

const wchar_t kMainWindowClass[] = L"Tarsel Pelorin";
const wchar_t kMainWindowTitle[] = L"Tarsel Pelorin";
const wchar_t kHelpWindowTitle[] = L"Tarsel Pelorin Help";

namespace {

// The status box's tooltip: a network or replay source's own words in full
// ("Cannot connect to 10.0.0.7:5000 (connection refused); retrying in 4 s"), or the
// short slow-line status in full words.
void showSourceStatusTip(HWND window)
{
    wchar_t text[kSourceStatusLength];
    char slow[128];
    if (formatSlowLineWords(dashboard.readings, slow, sizeof slow)) {
        if (MultiByteToWideChar(CP_ACP, 0, slow, -1, text, kSourceStatusLength) == 0)
            text[0] = L'\0';
    } else {
        sourceStatus(text, kSourceStatusLength);
    }
    const PixelRect& box = kReceiverStatusRect;
    setToolTip(window, RECT{box.left, box.top, box.right, box.bottom}, text, IDT_STATUS_TIP);
}

// The fix line in the tooltip's plain font: its narrow face is small at 100 %.
void showFixLineTip(HWND window)
{
    char line[96];
    formatFixLine(dashboard.readings, line, sizeof line);
    wchar_t text[96];
    if (MultiByteToWideChar(CP_ACP, 0, line, -1, text, 96) == 0)
        text[0] = L'\0';
    const PixelRect& box = kFixLineRect;
    setToolTip(window, RECT{box.left, box.top, box.right, box.bottom}, text, IDT_FIX_LINE_TIP);
}

// Beside the settings file: the folder the program runs in.
const wchar_t* recordingFolder()
{
    static wchar_t folder[MAX_PATH];
    if (GetCurrentDirectoryW(MAX_PATH, folder) == 0)
        lstrcpynW(folder, L".", MAX_PATH);
    return folder;
}

void onCommand(HWND window, int id)
{
    switch (id) {
    case IDM_CONNECT:
        if (portIsOpen())
            disconnectReceiver();
        else
            connectReceiver();
        refreshFreshness();
        InvalidateRect(GetDlgItem(window, IDM_CONNECT), nullptr, FALSE);
        break;
    case IDM_EXIT:
    case IDM_CLOSE:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case IDM_HELP:
        openHelp();
        break;
    case IDM_MINIMIZE:
        PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case IDM_SETCLOCK:
        onSetClockCommand(window);
        break;
    case IDM_HWRESET: {
        // A recording takes no commands, and a dropped network receiver none for now: say so
        // instead of offering restarts that would go nowhere.
        wchar_t why[160];
        if (otherSourceOpen() && !receiverTakesCommands(why, 160)) {
            MessageBoxW(window, why, L"Restart", MB_OK | MB_ICONINFORMATION);
            break;
        }
        showResetPanel(window, GetDlgItem(window, IDM_HWRESET));
        break;
    }
    case IDM_TTFF_BENCH:
        runTtffBench(window);
        break;
    case IDM_RECORD:
        toggleRecording(window, recordingFolder());
        InvalidateRect(GetDlgItem(window, IDM_RECORD), nullptr, FALSE);
        break;
    default:
        break;
    }
}

LRESULT onTimer(HWND window, UINT_PTR id)
{
    switch (id) {
    case TIMER_DATA_LED:
        KillTimer(window, TIMER_DATA_LED);
        dashboard.dataActive = FALSE;
        invalidateArea(kDataLedRect);
        return 1;
    case TIMER_SYNC_WATCH:
        KillTimer(window, TIMER_SYNC_WATCH);
        // The rate hunt has its own limit and explains its own failure.
        if (portIsOpen() && !dashboard.protocolSynced && !baudHuntRunning()) {
            setupAfterSilence = true;
            reconnectWithSetup();
            setupAfterSilence = false;
        }
        refreshFreshness();
        InvalidateRect(GetDlgItem(window, IDM_CONNECT), nullptr, FALSE);
        return 1;
    case TIMER_FRESHNESS:
        refreshFreshness();
        showSourceStatusTip(window);
        showFixLineTip(window);
        return 1;
    case TIMER_POLL:
        reportRecordingFailure(window);
        pollOnBackstop();
        return 1;
    case TIMER_NOTICE_POLL:
        KillTimer(window, TIMER_NOTICE_POLL);
        pollReceiver();
        return 1;
    case TIMER_BAUD_HUNT:
        stepBaudHunt();
        InvalidateRect(GetDlgItem(window, IDM_CONNECT), nullptr, FALSE);
        return 1;
    default:
        return 0;
    }
}

// `p` in the window's pixels, `area` in the layout's.
bool inArea(const PixelRect& area, POINT p)
{
    const PixelRect a = displayScale.rectToScreen(area);
    return p.x >= a.left && p.x < a.right && p.y >= a.top && p.y < a.bottom;
}

bool takesClicks(HWND window, POINT p)
{
    HWND child = ChildWindowFromPointEx(window, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (child && child != window)
        return true;
    // The lamps' tips need the mouse moves a caption area would not get.
    for (const PixelRect& area :
         {kPortReadoutArea, kBaudReadoutArea, kTimeReadoutArea, kDataLedRect, kThirdLedRect})
        if (inArea(area, p))
            return true;
    return false;
}

// The COM Port and Baud Rate readouts open the port dialog at any time; the date and time
// switch between local time and UTC.
void onReadoutClick(HWND window, POINT p)
{
    if (inArea(kPortReadoutArea, p) || inArea(kBaudReadoutArea, p)) {
        setupOpenedByUser = true;
        const bool accepted = setupDialogRunner(window) == 0;
        setupOpenedByUser = false;
        // OK connects with what was chosen, a receiver connected before or not.
        if (accepted) {
            if (portIsOpen())
                disconnectReceiver();
            connectReceiver();
        }
        refreshFreshness();
        invalidateArea(kPortNameRect);
        invalidateArea(kBaudRateRect);
        InvalidateRect(GetDlgItem(window, IDM_CONNECT), nullptr, FALSE);
        return;
    }
    if (inArea(kTimeReadoutArea, p)) {
        dashboard.timeIsUtc = dashboard.timeIsUtc ? FALSE : TRUE;
        invalidateArea(kDateRect);
        invalidateArea(kTimeRect);
        invalidateArea(kTimeZoneRect);
    }
}

// WM_CREATE: the views, buttons and tips. A window without its views would paint an empty
// frame and drop every satellite, so creation fails instead.
bool createChildren(HWND window)
{
    mainWindow = window;
    receiverNoticeWindow.store(window);
    createChildViews(window);
    createMainButtons(window);
    createMainToolTips(window, GetDlgItem(window, IDM_SETCLOCK));
    refreshClockButton();
    if (trackingView && signalView && GetDlgItem(window, IDM_CONNECT)) {
        SetTimer(window, TIMER_FRESHNESS, kFreshnessPeriodMs, nullptr);
        return true;
    }
    receiverNoticeWindow.store(nullptr);
    mainWindow = nullptr;
    return false;
}

}  // namespace

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        // The app comes in as the creation parameter; every window of the program finds
        // it here (pelorinAppOf).
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create ? create->lpCreateParams : nullptr));
        break;
    }
    case WM_CREATE:
        return createChildren(window) ? 0 : -1;
    case WM_DESTROY:
        // The port stays open until the program ends: its reader must stop posting here.
        receiverNoticeWindow.store(nullptr);
        // A recording still running is closed whole; later bytes are no longer kept.
        programRecording().stop();
        closeOtherSource();
        saveSettings();
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paintDashboard(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        trackHover(reinterpret_cast<HWND>(wParam));
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item)
            drawMainButton(*item);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position && !(position->flags & SWP_NOMOVE))
            dockResetPanel(window, position);
        break;
    }
    case WM_NCHITTEST: {
        // The skin's bare areas move the window through the system's own caption drag;
        // buttons and readouts that take clicks never start one.
        const LRESULT hit = DefWindowProcW(window, message, wParam, lParam);
        if (hit != HTCLIENT)
            return hit;
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(window, &p);
        return takesClicks(window, p) ? HTCLIENT : HTCAPTION;
    }
    case WM_LBUTTONUP:
        onReadoutClick(
            window, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_COMMAND:
        onCommand(window, LOWORD(wParam));
        return 0;
    case WM_TIMER:
        return onTimer(window, wParam);
    case WM_CONTEXTMENU:
        showMainContextMenu(window, lParam);
        return 0;
    case WM_HELP:  // F1, from the window or any of its children
        openHelp();
        return TRUE;
    case WM_DEVICECHANGE:
        // The receiver on the open port was pulled: the port closes before the port
        // dialog, if it is open, hears of it.
        if (wParam == DBT_DEVICEREMOVECOMPLETE && noticeNamesOpenPort(lParam))
            onReceiverUnplugged();
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) &&
            isSetupDialogOpen()) {
            onDeviceChangeForSetup(wParam, lParam);
            return TRUE;
        }
        break;
    case WM_RECEIVER_LOST:
        onReceiverUnplugged();
        return 0;
    case WM_RECEIVER_DATA:
        onReceiverDataNotice();
        pollOnNotice();
        return 0;
    case WM_SOURCE_STATUS:
        // A network source connected, dropped or retries; a replay ended.
        invalidateArea(kPortNameRect);
        invalidateArea(kReceiverStatusRect);
        showSourceStatusTip(window);
        reportRecordingFailure(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createMainWindow(HINSTANCE instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = mainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PELORIN));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = drawing.backgroundBrush;
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    // Centred on the work area: a popup at the default place would open at (0,0).
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = displayScale.toScreen(kMainWidth);
    const int height = displayScale.toScreen(kMainHeight);
    const int x = work.left + ((work.right - work.left) - width) / 2;
    const int y = work.top + ((work.bottom - work.top) - height) / 2;
    HWND window = CreateWindowExW(0, kMainWindowClass, kMainWindowTitle,
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  x > work.left ? x : work.left, y > work.top ? y : work.top, width,
                                  height, nullptr, nullptr, instance, &theApp());
    if (!window)
        return nullptr;
    UpdateWindow(window);
    return window;
}

PelorinApp* pelorinAppOf(HWND window)
{
    if (!window)
        return nullptr;
    // Up through parents and owners to the top; only a main window of ours holds an app.
    HWND root = GetAncestor(window, GA_ROOTOWNER);
    DWORD process = 0;
    if (!root || !GetWindowThreadProcessId(root, &process) || process != GetCurrentProcessId())
        return nullptr;
    wchar_t className[64];
    if (!GetClassNameW(root, className, 64) || lstrcmpW(className, kMainWindowClass) != 0)
        return nullptr;
    return reinterpret_cast<PelorinApp*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

void openHelp()
{
    HWND help = FindWindowW(nullptr, kHelpWindowTitle);
    if (help) {
        BringWindowToTop(help);
        return;
    }
    ShellExecuteW(mainWindow, L"open", helpFileToOpen(), nullptr, nullptr, SW_SHOW);
}
