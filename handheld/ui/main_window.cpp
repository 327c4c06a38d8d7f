#include "main_window.h"

#include <commctrl.h>
#include <dbt.h>

#include <cwchar>
#include <initializer_list>

#include "app_state.h"
#include "ce_shell.h"
#include "command_sheet.h"
#include "data_folder.h"
#include "link_handlers.h"
#include "message_boxes.h"
#include "orvane_app.h"
#include "status_bar_texts.h"
#include "other_sources.h"
#include "source_ids.h"
#include "port_settings_dialog.h"
#include "resource_ids.h"
#include "settings_file.h"
#include "switch_check.h"
#include "ttff_bench_dialog.h"
#include "ttff_timing.h"
#include "views.h"

namespace {

constexpr wchar_t kHelpTopic[] = L"Pelorin.htm#Main_Contents";
constexpr int kViewCommands[3] = {IDM_VIEW_DEVELOPMENT, IDM_VIEW_NAVIGATION, IDM_VIEW_SIGNAL};
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The main window and its children; user-interface thread writes, the reader only reads.
struct MainWindowState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HWND menuBar = nullptr;
    HWND statusBar = nullptr;
    HWND messageList = nullptr;
    HWND navigationView = nullptr;
    HWND signalLevelView = nullptr;
    HWND activityLamp = nullptr;
    SHACTIVATEINFO activation{};
    wchar_t settingsDirectory[MAX_PATH] = {};
    wchar_t oldSettingsDirectory[MAX_PATH] = {};
};

MainWindowState state;
// The lamp as painted (user-interface thread), and whether a chunk was handled since the
// lamp's last tick (any thread).
std::atomic<bool> lampOn{false};
std::atomic<bool> lampActivity{false};
constexpr UINT_PTR kActivityLampTimer = 139;
constexpr UINT kActivityLampTickMs = 100;

void onActivityLampTimer()
{
    // While chunks keep coming the lamp blinks, one change a tick; without them it goes dark.
    const bool wasOn = lampOn.load();
    const bool on = lampActivity.exchange(false) ? !wasOn : false;
    lampOn.store(on);
    if (on != wasOn && state.activityLamp != nullptr)
        InvalidateRect(state.activityLamp, nullptr, FALSE);
}
// The detection button's state, kept beside the button so the reader's handlers need not
// ask the toolbar at every unit.
std::atomic<bool> detectionDown{false};

// What the reader's threads last wrote into each status part. The handlers that run at every
// unit (a protocol recognised, the link searching) then cost no message to the window's
// thread while the part already says it. Each change the user-interface thread makes to a
// part moves its count on, so a reader's text is written again after it. The lock is never
// held while a message is on its way to the window's thread.
constexpr int kStatusParts = 5;
constexpr size_t kCachedStatusChars = 64;
struct ReaderStatus {
    wchar_t text[kCachedStatusChars] = {};
    uint32_t changes = 0;
    bool valid = false;
};
ReaderStatus readerStatus[kStatusParts];
SRWLOCK readerStatusLock = SRWLOCK_INIT;
std::atomic<uint32_t> windowThreadStatusChanges[kStatusParts] = {};
// The same the other way round, for a network or replay source whose handlers run on the
// window's thread at every unit: what that thread last wrote, and the reader's writes since.
std::atomic<uint32_t> readerStatusChanges[kStatusParts] = {};
ReaderStatus windowThreadStatus[kStatusParts];  // the window's thread only
MainLinkView mainLinkView;

void loadString(HINSTANCE instance, UINT id, wchar_t (&text)[101])
{
    if (LoadStringW(instance, id, text, 101) <= 0)
        text[0] = L'\0';
}

int sampleWidth(HDC dc, const wchar_t* text)
{
    // Each sample is measured with three blanks more, which leaves a little room at the
    // edges (the terminator the handheld measures has no width in desktop fonts).
    wchar_t padded[16];
    swprintf(padded, 16, L"%ls   ", text);
    SIZE size{};
    if (!GetTextExtentPoint32W(dc, padded, static_cast<int>(wcslen(padded)), &size))
        return 0;
    return size.cx;
}

void layOutStatusBar(HWND window)
{
    HDC dc = GetDC(window);
    RECT client;
    GetClientRect(window, &client);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(state.statusBar, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    int edges[5];
    // Each part is as wide as the widest word it shows (port numbers of two digits are common
    // on the desktop, so part 1 is measured for one).
    int edge = 0;
    for (int i = 0; i < 4; ++i) {
        int width = 0;
        for (const wchar_t* word : kStatusPartSamples[i].words) {
            if (word == nullptr)
                break;
            const int wordWidth = sampleWidth(dc, word);
            width = wordWidth > width ? wordWidth : width;
        }
        edge = width > 0 ? edge + width - 3 : 0;
        edges[i] = edge;
    }
    edges[4] = client.right;
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    ReleaseDC(window, dc);

    SendMessageW(state.statusBar, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(edges));
    setStatusPart(0, L"Disconnect");
    setStatusPart(1, portDeviceName());
    wchar_t baud[16];
    swprintf(baud, 16, L"%d", static_cast<int>(portBaud.load()));
    setStatusPart(2, baud);
    setStatusPart(3, L"Unfixed");
    setStatusPart(4, L"");
}

RECT viewArea(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    RECT status{};
    if (state.statusBar != nullptr)
        GetWindowRect(state.statusBar, &status);
    RECT area;
    area.left = 0;
    area.top = ceshell::menuBarHeight(state.menuBar);
    area.right = client.right;
    area.bottom = client.bottom - (status.bottom - status.top);
    return area;
}

bool buttonChecked(int command)
{
    return state.menuBar != nullptr &&
           SendMessageW(state.menuBar, TB_ISBUTTONCHECKED, command, 0) != 0;
}

void checkButton(int command, bool checked)
{
    if (state.menuBar != nullptr)
        SendMessageW(state.menuBar, TB_CHECKBUTTON, command, MAKELPARAM(checked ? TRUE : FALSE, 0));
}

void showView(int command)
{
    HWND target = command == IDM_VIEW_DEVELOPMENT  ? state.messageList
                  : command == IDM_VIEW_NAVIGATION ? state.navigationView
                                                   : state.signalLevelView;
    HWND previous = switchView(command);
    if (previous != nullptr && previous != target)
        ShowWindow(previous, SW_HIDE);
    // Without a menu to say which one was shown, the others are hidden all the same.
    for (HWND view : {state.messageList, state.navigationView, state.signalLevelView})
        if (view != target && IsWindowVisible(view))
            ShowWindow(view, SW_HIDE);
    ShowWindow(target, SW_SHOW);
}

void closeProgram(HWND window)
{
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    SendMessageW(window, WM_CLOSE, 0, 0);
}

// Another source was chosen (Tools menu or the port dialog): the connection moves to it.
void connectChosenSource(HWND window)
{
    if (portIsOpen())
        disconnectPort();
    if (connectPort(window))
        updateConnectMenu(IDM_CONNECT);
}

void onPortSetting(HWND window)
{
    const SourceKind before = sourceSettings.kind;
    if (runPortSettingsDialog(window) != IDOK)
        return;
    if (sourceSettings.kind != SourceKind::SerialPort || before != SourceKind::SerialPort) {
        connectChosenSource(window);
        return;
    }
    if (portIsOpen())
        setBaudRate(portBaud.load());
    else if (connectPort(window))
        updateConnectMenu(IDM_CONNECT);
}

void onConnectButton(HWND window)
{
    if (!buttonChecked(IDM_CONNECT_BUTTON))
        disconnectPort();
    else if (!connectPort(window))
        checkButton(IDM_CONNECT_BUTTON, false);
}

bool onCommand(HWND window, int command)
{
    switch (command) {
    case IDM_SHELL_OK:
    case IDM_EXIT:
        closeProgram(window);
        return true;
    case IDM_ABOUT:
        showAboutBox(window);
        return true;
    case IDM_PORT_SETTING:
        onPortSetting(window);
        return true;
    case IDM_CONNECT:
        connectPort(window);
        return true;
    case IDM_DISCONNECT:
        disconnectPort();
        return true;
    case IDM_VIEW_DEVELOPMENT:
    case IDM_VIEW_NAVIGATION:
    case IDM_VIEW_SIGNAL:
        showView(command);
        return true;
    case IDM_PAUSE:
        pauseFlag.store(buttonChecked(IDM_PAUSE));
        return true;
    case IDM_DETECT:
        detectionDown.store(buttonChecked(IDM_DETECT));
        protocolMode.store(detectionDown.load() ? ProtocolDetect : ProtocolNmea);
        return true;
    case IDM_CLEAR:
        clearMessageList();
        return true;
    case IDM_COMMAND:
        runCommandSheet(window);
        return true;
    case IDM_TTFF_BENCH:
        runTtffBench(window);
        return true;
    case IDM_CONNECT_BUTTON:
        onConnectButton(window);
        return true;
    case IDM_RECOVER_RECEIVER:
        recoverReceiver(window);
        return true;
    case IDM_RECORD:
        toggleRecording(window, state.settingsDirectory, *orvaneClock.time);
        CheckMenuItem(GetMenu(window), IDM_RECORD, recordingActive() ? MF_CHECKED : MF_UNCHECKED);
        return true;
    case IDM_REPLAY_FILE:
        if (chooseRecordingFile(window))
            connectChosenSource(window);
        return true;
    case IDM_NETWORK_SOURCE:
        if (chooseNetworkSource(window))
            connectChosenSource(window);
        return true;
    default:
        return false;
    }
}

// The port name a device notice carries: a DEV_BROADCAST_PORT on the desktop.
bool noticePortName(LPARAM lParam, wchar_t (&name)[64])
{
    name[0] = L'\0';
    auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_PORT)
        return false;
    auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(header);
    size_t limit =
        (header->dbch_size - offsetof(DEV_BROADCAST_PORT_W, dbcp_name)) / sizeof(wchar_t);
    if (header->dbch_size < offsetof(DEV_BROADCAST_PORT_W, dbcp_name) || limit == 0)
        return false;
    size_t i = 0;
    for (; i < limit && i < 63 && port->dbcp_name[i] != L'\0'; ++i)
        name[i] = port->dbcp_name[i];
    name[i] = L'\0';
    return true;
}

// Notices name the port with or without the colon the port list writes ("COM1" / "COM1:").
bool sameDeviceName(const wchar_t* notice, const wchar_t* device)
{
    size_t a = wcslen(notice), b = wcslen(device);
    if (a > 0 && notice[a - 1] == L':')
        --a;
    if (b > 0 && device[b - 1] == L':')
        --b;
    return a == b && a > 0 && wcsncmp(notice, device, a) == 0;
}

void onDeviceChange(HWND window, WPARAM event, LPARAM lParam)
{
    wchar_t name[64];
    if (event == DBT_DEVICEARRIVAL) {
        if (!noticePortName(lParam, name))
            return;
        wchar_t text[80];
        swprintf(text, 80, L"%ls", name);
        showMessageBox(window, text, L"Device plug-in!", MB_OK);
    } else if (event == DBT_DEVICEREMOVECOMPLETE) {
        if (noticePortName(lParam, name) && sameDeviceName(name, portDeviceName()))
            disconnectPort();
    }
}

bool onCreate(HWND window)
{
    state.window = window;
    initializeLink(&mainLinkView);

    SHMENUBARINFO menuBar{};
    menuBar.cbSize = sizeof menuBar;
    menuBar.hwndParent = window;
    menuBar.nToolBarId = IDR_MENUBAR;
    menuBar.hInstRes = state.instance;
    menuBar.nBmpId = IDB_TOOLBAR;
    menuBar.cBmpImages = 4;
    state.menuBar = SHCreateMenuBar(&menuBar) ? menuBar.hwndMB : nullptr;
    detectionDown.store(false);
    state.activation = SHACTIVATEINFO{};
    state.activation.cbSize = sizeof state.activation;

    adoptOldFiles(state.settingsDirectory, state.oldSettingsDirectory);
    openSettingsFile(state.settingsDirectory);
    loadSourceSettings(state.settingsDirectory);

    // A new bar shows nothing yet.
    for (ReaderStatus& shown : windowThreadStatus)
        shown = ReaderStatus{};
    state.statusBar = CreateWindowExW(
        0, STATUSCLASSNAMEW, L"test", WS_CHILD | WS_VISIBLE | WS_BORDER | SBARS_TOOLTIPS, 0, 0, 0,
        0, window, reinterpret_cast<HMENU>(IDC_STATUS_BAR), state.instance, nullptr);
    if (state.statusBar != nullptr)
        layOutStatusBar(window);

    RECT area = viewArea(window);
    const int width = area.right - area.left, height = area.bottom - area.top;
    state.messageList = createMessageList(window, state.instance, area);
    state.navigationView = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"NavWndClass", L"", WS_CHILD, area.left, area.top, width, height, window,
        reinterpret_cast<HMENU>(IDC_NAVIGATION_VIEW), state.instance, nullptr);
    state.signalLevelView = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"SignalWndClass", L"", WS_CHILD, area.left, area.top, width, height,
        window, reinterpret_cast<HMENU>(IDC_SIGNAL_VIEW), state.instance, nullptr);
    if (state.statusBar != nullptr)
        state.activityLamp = CreateWindowExW(
            0, L"LEDWndClass", L"", WS_CHILD | WS_VISIBLE, 0, 0, 24, 16, state.statusBar,
            reinterpret_cast<HMENU>(IDC_ACTIVITY_LAMP), state.instance, nullptr);
    if (state.messageList == nullptr || state.navigationView == nullptr ||
        state.signalLevelView == nullptr)
        return false;
    attachTtffReadout(window, state.navigationView, state.settingsDirectory);
    ShowWindow(state.navigationView, SW_SHOW);
    return true;
}

void onSize(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    if (state.statusBar != nullptr)
        SendMessageW(state.statusBar, WM_SIZE, 0, 0);
    if (state.menuBar != nullptr)
        SendMessageW(state.menuBar, TB_AUTOSIZE, 0, 0);
    if (state.activityLamp != nullptr)
        MoveWindow(state.activityLamp, client.right - 20, 3, client.right, 16, FALSE);
}

void onDestroy()
{
    closePortAtShutdown();
    programRecording().stop();
    writeSettingsFile();
    saveSourceSettings(state.settingsDirectory);
    if (state.menuBar != nullptr)
        DestroyWindow(state.menuBar);
    state = MainWindowState{};
    PostQuitMessage(0);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        // The app rides in on the creation parameter; kept where every window can find it.
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_CREATE:
        return onCreate(window) ? 0 : -1;
    case WM_COMMAND:
        if (onCommand(window, LOWORD(wParam)))
            return 0;
        break;
    case WM_SIZE:
        onSize(window);
        return 0;
    case WM_TIMER:
        if (wParam == IDT_RECEIVER_WATCH) {
            onReceiverWatchTimer();
            // Each row greys by its own age, whatever the watch says of the whole.
            refreshNavigationAges(orvaneClock.ticks32());
            return 0;
        }
        if (wParam == kActivityLampTimer) {
            onActivityLampTimer();
            return 0;
        }
        if (protocolMode.load() != ProtocolDetect)
            setMessageListRedraw(true);
        if (reportRecordingFailure(window))
            CheckMenuItem(GetMenu(window), IDM_RECORD, MF_UNCHECKED);
        return 0;
    case kMessageBatchMessage:
        takeMessageBatch(lParam);
        return 0;
    case WM_OTHER_SOURCE_STATUS: {
        // The network's connects, drops and retries (and a replay's end) go into the message
        // list: the status bar's parts already say protocol, source, rate and fix.
        static wchar_t last[160];
        wchar_t text[160];
        otherSourceStatus(text, 158);
        if (text[0] != L'\0' && wcscmp(text, last) != 0) {
            wcscpy(last, text);
            wcscat(text, L"\r\n");
            mainLinkView.addRawMessageLine(text);
        }
        return 0;
    }
    case WM_HELP:
        ceshell::startHelpViewer(kHelpTopic);
        return TRUE;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(window, wParam, lParam, &state.activation);
        return 0;
    case WM_DEVICECHANGE:
        onDeviceChange(window, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        onDestroy();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void registerOrvaneClasses(HINSTANCE instance)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    wchar_t className[101];
    loadString(instance, IDS_APP_CLASS, className);
    WNDCLASSW main{};
    main.style = CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = mainWindowProc;
    main.hInstance = instance;
    main.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_ORVANE));
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    main.lpszClassName = className;
    RegisterClassW(&main);
    registerNavigationViewClass(instance);
    registerSignalLevelViewClass(instance);
    registerActivityLampClass(instance);
}

HWND createMainWindow(HINSTANCE instance, const OrvaneOptions& options)
{
    wchar_t className[101], title[101];
    loadString(instance, IDS_APP_CLASS, className);
    loadString(instance, IDS_APP_TITLE, title);
    state = MainWindowState{};
    OrvaneApp& app = theOrvaneApp();
    if (options.clock != nullptr)
        app.clock.time = options.clock;
    useOtherSourceClock(*app.clock.time);
    state.instance = instance;
    if (options.settingsDirectory != nullptr)
        wcsncpy(state.settingsDirectory, options.settingsDirectory, MAX_PATH - 1);
    if (options.oldSettingsDirectory != nullptr)
        wcsncpy(state.oldSettingsDirectory, options.oldSettingsDirectory, MAX_PATH - 1);

    // The handheld's screen shape: the client area below the window menu is 240 x 320.
    RECT frame{0, 0, ceshell::kScreenClientWidth, ceshell::kScreenClientHeight};
    AdjustWindowRectEx(&frame, kMainStyle, TRUE, 0);
    HWND window = CreateWindowExW(0, className, title, kMainStyle | WS_VISIBLE, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, instance, &app);
    if (window == nullptr)
        return nullptr;
    // A menu that wrapped onto a second line takes client height; give it back.
    RECT client;
    GetClientRect(window, &client);
    if (client.bottom != ceshell::kScreenClientHeight ||
        client.right != ceshell::kScreenClientWidth) {
        RECT outer;
        GetWindowRect(window, &outer);
        SetWindowPos(window, nullptr, 0, 0,
                     outer.right - outer.left + ceshell::kScreenClientWidth - client.right,
                     outer.bottom - outer.top + ceshell::kScreenClientHeight - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    }
    return window;
}

OrvaneApp* orvaneAppOf(HWND window)
{
    if (window == nullptr)
        return nullptr;
    // Up through parents and owners; only our main window says what its GWLP_USERDATA holds.
    HWND root = GetAncestor(window, GA_ROOTOWNER);
    if (root == nullptr)
        root = window;
    if (root != state.window || root == nullptr)
        return nullptr;
    return reinterpret_cast<OrvaneApp*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

int runOrvane(HINSTANCE instance, int showCommand, const OrvaneOptions& options)
{
    wchar_t className[101], title[101];
    loadString(instance, IDS_APP_CLASS, className);
    loadString(instance, IDS_APP_TITLE, title);
    HWND existing = FindWindowW(className, title);
    if (existing != nullptr) {
        HWND popup = GetLastActivePopup(existing);
        SetForegroundWindow(popup != nullptr ? popup : existing);
        return 0;
    }
    registerOrvaneClasses(instance);
    HWND window = createMainWindow(instance, options);
    if (window == nullptr)
        return 0;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (accelerators != nullptr && TranslateAcceleratorW(window, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

namespace {

// The last part is a few pixels wide beside the activity lamp: its sentences (a switch's
// result, why no receiver answers, the TTFF readout) show whole in its tooltip, and go to the
// development view as well.
void showWholeInTip(HWND bar, int part, const wchar_t* text)
{
    if (part == kStatusParts - 1)
        SendMessageW(bar, SB_SETTIPTEXTW, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(text));
}

}  // namespace

void setStatusPart(int part, const wchar_t* text)
{
    HWND bar = state.statusBar;
    if (bar == nullptr)
        return;
    const bool cached = part >= 0 && part < kStatusParts;
    if (!cached || GetWindowThreadProcessId(bar, nullptr) == GetCurrentThreadId()) {
        if (cached) {
            ReaderStatus& mine = windowThreadStatus[part];
            const uint32_t readerChanges = readerStatusChanges[part].load();
            if (mine.valid && mine.changes == readerChanges && wcscmp(mine.text, text) == 0)
                return;
            windowThreadStatusChanges[part].fetch_add(1);
            mine.valid = wcslen(text) < kCachedStatusChars;
            if (mine.valid) {
                wcscpy(mine.text, text);
                mine.changes = readerChanges;
            }
        }
        SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(part) | SBT_RTLREADING,
                     reinterpret_cast<LPARAM>(text));
        showWholeInTip(bar, part, text);
        return;
    }
    const uint32_t changes = windowThreadStatusChanges[part].load();
    ReaderStatus& last = readerStatus[part];
    const bool fits = wcslen(text) < kCachedStatusChars;
    AcquireSRWLockExclusive(&readerStatusLock);
    const bool shown =
        fits && last.valid && last.changes == changes && wcscmp(last.text, text) == 0;
    ReleaseSRWLockExclusive(&readerStatusLock);
    if (shown)
        return;
    readerStatusChanges[part].fetch_add(1);
    SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(part) | SBT_RTLREADING,
                 reinterpret_cast<LPARAM>(text));
    showWholeInTip(bar, part, text);
    AcquireSRWLockExclusive(&readerStatusLock);
    last.valid = fits;
    if (fits) {
        wcscpy(last.text, text);
        last.changes = changes;
    }
    ReleaseSRWLockExclusive(&readerStatusLock);
}

void updateConnectMenu(int command)
{
    HMENU menu = state.window != nullptr ? GetMenu(state.window) : nullptr;
    if (menu == nullptr)
        return;
    if (command == IDM_CONNECT) {
        EnableMenuItem(menu, IDM_CONNECT, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(menu, IDM_DISCONNECT, MF_BYCOMMAND | MF_ENABLED);
    } else if (command == IDM_DISCONNECT) {
        EnableMenuItem(menu, IDM_CONNECT, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(menu, IDM_DISCONNECT, MF_BYCOMMAND | MF_GRAYED);
    }
}

HWND switchView(int command)
{
    HMENU menu = state.window != nullptr ? GetMenu(state.window) : nullptr;
    const HWND views[3] = {state.messageList, state.navigationView, state.signalLevelView};
    HWND previous = nullptr;
    if (menu == nullptr)
        return nullptr;
    for (int i = 0; i < 3; ++i) {
        if (GetMenuState(menu, kViewCommands[i], MF_BYCOMMAND) & MF_CHECKED)
            previous = views[i];
        CheckMenuItem(menu, kViewCommands[i], MF_BYCOMMAND | MF_UNCHECKED);
    }
    for (int viewCommand : kViewCommands)
        if (viewCommand == command)
            CheckMenuItem(menu, command, MF_BYCOMMAND | MF_CHECKED);
    return previous;
}

void setActivityLamp(bool on)
{
    // Any thread, on the data path: only noted here, shown by the lamp's timer.
    if (on)
        lampActivity.store(true);
}

void runActivityLamp(bool running)
{
    HWND window = state.window;
    if (window == nullptr)
        return;
    if (running) {
        SetTimer(window, kActivityLampTimer, kActivityLampTickMs, nullptr);
        return;
    }
    KillTimer(window, kActivityLampTimer);
    lampActivity.store(false);
    if (lampOn.exchange(false) && state.activityLamp != nullptr)
        InvalidateRect(state.activityLamp, nullptr, FALSE);
}

bool activityLampState()
{
    return lampOn.load();
}

void placeOverOwner(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    centreOverWindow(dialog, owner != nullptr ? owner : state.window);
}

HWND mainWindowHandle()
{
    return state.window;
}
HWND menuBarWindow()
{
    return state.menuBar;
}
HWND statusBarWindow()
{
    return state.statusBar;
}
HWND messageListWindow()
{
    return state.messageList;
}
HWND navigationViewWindow()
{
    return state.navigationView;
}
HWND signalLevelViewWindow()
{
    return state.signalLevelView;
}
HWND activityLampWindow()
{
    return state.activityLamp;
}

void checkDetectionButton(bool checked)
{
    detectionDown.store(checked);
    checkButton(IDM_DETECT, checked);
}

bool detectionButtonDown()
{
    return detectionDown.load();
}
