#include "main_window.h"

#include <dbt.h>
#include <shellapi.h>

#include "app_state.h"
#include "child_views.h"
#include "dashboard_hooks.h"
#include "dashboard_paint.h"
#include "drawing_objects.h"
#include "pc_clock.h"
#include "receiver_connection.h"
#include "reset_panel.h"
#include "resource_ids.h"
#include "settings.h"
#include "source_ids.h"
#include "setup_dialog.h"
#include "skinned_buttons.h"
#include "tooltips.h"

const wchar_t kMainWindowClass[] = L"Tarsel Pelorin";
const wchar_t kMainWindowTitle[] = L"Tarsel Pelorin";
const wchar_t kHelpWindowTitle[] = L"Tarsel Pelorin Help";

namespace {

// Beside the settings file: the folder the program runs in.
const wchar_t* recordingFolder()
{
    static wchar_t folder[MAX_PATH];
    if (GetCurrentDirectoryW(MAX_PATH, folder) == 0)
        lstrcpynW(folder, L".", MAX_PATH);
    return folder;
}

void showMainContextMenu(HWND window, LPARAM at)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendMenuW(menu, MF_STRING, IDM_RECORD,
                recordingActive() ? L"Stop &Recording" : L"&Record What the Receiver Sends");
    POINT p = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (at == static_cast<LPARAM>(-1)) {
        RECT r;
        GetWindowRect(window, &r);
        p = {r.left + 40, r.top + 40};
    }
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
    DestroyMenu(menu);
}

void onCommand(HWND window, int id)
{
    switch (id) {
    case IDC_CONNECT:
        if (portIsOpen())
            disconnectReceiver();
        else
            connectReceiver();
        InvalidateRect(GetDlgItem(window, IDC_CONNECT), nullptr, FALSE);
        break;
    case IDC_EXIT:
    case IDC_CLOSE:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case IDC_HELP:
        openHelp();
        break;
    case IDC_MINIMIZE:
        PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case IDC_SETCLOCK:
        if (dashboard.timeValid)
            pcClock.setLocal(&dashboard.displayTime);
        break;
    case IDC_HWRESET:
        showResetPanel(window, GetDlgItem(window, IDC_HWRESET));
        break;
    case IDM_RECORD:
        toggleRecording(window, recordingFolder());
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
        if (portIsOpen() && !dashboard.protocolSynced)
            reconnectWithSetup();
        InvalidateRect(GetDlgItem(window, IDC_CONNECT), nullptr, FALSE);
        return 1;
    case TIMER_POLL:
        reportRecordingFailure(window);
        if (decoder.poll() && !dashboard.protocolSynced)
            dashboard.protocolSynced = TRUE;
        return 1;
    default:
        return 0;
    }
}

}  // namespace

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        // The port stays open until the program ends: its reader must stop posting here.
        receiverNoticeWindow.store(nullptr);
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
    case WM_LBUTTONDOWN:
        PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return 0;
    case WM_COMMAND:
        onCommand(window, LOWORD(wParam));
        return 0;
    case WM_TIMER:
        return onTimer(window, wParam);
    case WM_DEVICECHANGE:
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) &&
            isSetupDialogOpen()) {
            onDeviceChangeForSetup(wParam, lParam);
            return TRUE;
        }
        break;
    case WM_RECEIVER_DATA:
        onReceiverDataNotice();
        return 0;
    case WM_SOURCE_STATUS:
        // A network source connected, dropped or retries; a replay ended.
        invalidateArea(kPortNameRect);
        reportRecordingFailure(window);
        return 0;
    case WM_CONTEXTMENU:
        showMainContextMenu(window, lParam);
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

    HWND window = CreateWindowExW(
        0, kMainWindowClass, kMainWindowTitle, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
        CW_USEDEFAULT, CW_USEDEFAULT, kMainWidth, kMainHeight, nullptr, nullptr, instance, nullptr);
    if (!window)
        return nullptr;
    mainWindow = window;
    receiverNoticeWindow.store(window);
    createChildViews(window);
    createMainButtons(window);
    createMainToolTips(window, GetDlgItem(window, IDC_SETCLOCK));
    UpdateWindow(window);
    return window;
}

void openHelp()
{
    HWND help = FindWindowW(nullptr, kHelpWindowTitle);
    if (help) {
        BringWindowToTop(help);
        return;
    }
    ShellExecuteW(mainWindow, L"open", L"Pelorin.chm", nullptr, nullptr, SW_SHOW);
}
