#include "tooltips.h"

#include "app_state.h"
#include "dashboard_layout.h"
#include "resource_ids.h"

#include <commctrl.h>

#include <cwchar>

HWND mainToolTipWindow = nullptr;
HWND satelliteToolTipWindow = nullptr;
HWND signalBarToolTipWindow = nullptr;

namespace {

// TTM_GETTOOLINFOW copies the tool's text without a bound; every text of ours is far
// shorter than this.
constexpr size_t kToolTextCapacity = 512;

bool isMainFamily(UINT id)
{
    return (id >= IDT_SETCLOCK_TIP && id <= IDT_STATUS_TIP) || id == IDT_FIX_LINE_TIP;
}

// The record both the query and the update use, at the platform's own size of the
// version-2 layout (it differs between 32- and 64-bit builds).
TTTOOLINFOW toolInfo(HWND owner, UINT id)
{
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = id;
    info.hinst = appInstance;
    return info;
}

bool isBarFamily(UINT id)
{
    return id >= IDT_SIGNAL_BAR_FIRST && id <= IDT_SIGNAL_BAR_LAST;
}

HWND toolTipWindowFor(HWND owner, UINT id)
{
    HWND& window = isMainFamily(id)  ? mainToolTipWindow
                   : isBarFamily(id) ? signalBarToolTipWindow
                                     : satelliteToolTipWindow;
    // A tooltip window goes with its owner; a family whose owner was destroyed starts over.
    if (window && !IsWindow(window))
        window = nullptr;
    if (!window) {
        DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX;
        if (isMainFamily(id))
            style |= TTS_BALLOON;
        window = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, style, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                 appInstance, nullptr);
        if (window) {
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // Long satellite tips wrap instead of running past the screen's edge.
            SendMessageW(window, TTM_SETMAXTIPWIDTH, 0, displayScale.toScreen(320));
        }
    }
    return window;
}

bool prnInView(const GsvData& table, UINT prn)
{
    const int inView =
        table.satellitesInView < kGsvSlotCount ? table.satellitesInView : kGsvSlotCount;
    for (int i = 0; i < inView; ++i)
        if (table.slots[i].prn == prn)
            return true;
    return false;
}

}  // namespace

void setToolTip(HWND owner, const RECT& rect, const wchar_t* text, UINT id)
{
    HWND tips = toolTipWindowFor(owner, id);
    if (!tips)
        return;

    // Tools are given in the layout's pixels; the window is at the screen's scale.
    const RECT screenRect{displayScale.toScreen(rect.left), displayScale.toScreen(rect.top),
                          displayScale.toScreen(rect.right), displayScale.toScreen(rect.bottom)};
    TTTOOLINFOW wanted = toolInfo(owner, id);
    wanted.rect = screenRect;
    wanted.lpszText = const_cast<wchar_t*>(text);

    wchar_t currentText[kToolTextCapacity] = L"";
    TTTOOLINFOW current = toolInfo(owner, id);
    current.lpszText = currentText;
    if (SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&current))) {
        currentText[kToolTextCapacity - 1] = L'\0';
        if (wcscmp(currentText, text) != 0 || !EqualRect(&current.rect, &screenRect))
            SendMessageW(tips, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&wanted));
        return;
    }
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&wanted));
}

void pruneSatelliteToolTips()
{
    HWND tips = satelliteToolTipWindow;
    if (!tips || !IsWindow(tips))
        return;
    // Deleting a tool moves the later ones down by one, so the index only advances past
    // tools that stay.
    UINT index = 0;
    while (index < static_cast<UINT>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0))) {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        if (!SendMessageW(tips, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(&tool)))
            break;
        const UINT id = static_cast<UINT>(tool.uId);
        const bool satellite = id >= IDT_SATELLITE_FIRST && id <= IDT_SATELLITE_LAST;
        if (satellite && !prnInView(dashboard.satellites, id - IDT_SATELLITE_FIRST)) {
            TTTOOLINFOW gone{};
            gone.cbSize = TTTOOLINFOW_V2_SIZE;
            gone.hwnd = tool.hwnd;
            gone.uId = tool.uId;
            SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&gone));
            continue;
        }
        ++index;
    }
}

void removeToolTips(HWND owner, UINT first, UINT last)
{
    HWND tips = isBarFamily(first) ? signalBarToolTipWindow : satelliteToolTipWindow;
    if (!tips || !IsWindow(tips))
        return;
    UINT index = 0;
    while (index < static_cast<UINT>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0))) {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        if (!SendMessageW(tips, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(&tool)))
            break;
        const UINT id = static_cast<UINT>(tool.uId);
        if (tool.hwnd == owner && id >= first && id <= last) {
            TTTOOLINFOW gone{};
            gone.cbSize = TTTOOLINFOW_V2_SIZE;
            gone.hwnd = tool.hwnd;
            gone.uId = tool.uId;
            SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&gone));
            continue;
        }
        ++index;
    }
}

void createMainToolTips(HWND mainWindow, HWND setClockButton)
{
    const RECT wholeButton{0, 0, 20, 19};
    setToolTip(setClockButton, wholeButton, L"To Correct System Time", IDT_SETCLOCK_TIP);
    const PixelRect& data = kDataLedRect;
    setToolTip(mainWindow, RECT{data.left, data.top, data.right, data.bottom},
               L"Data Transfer Signal", IDT_DATA_LED_TIP);
    const PixelRect& sync = kThirdLedRect;
    setToolTip(mainWindow, RECT{sync.left, sync.top, sync.right, sync.bottom},
               L"Protocol Synchronize Signal", IDT_SYNC_LED_TIP);
}

void trackHover(HWND windowUnderCursor)
{
    HWND previous = dashboard.hoveredButton;
    if (windowUnderCursor == previous)
        return;
    wchar_t className[128] = L"";
    const bool isButton = windowUnderCursor &&
                          GetClassNameW(windowUnderCursor, className, 128) > 0 &&
                          _wcsicmp(className, L"BUTTON") == 0;
    if (previous)
        InvalidateRect(previous, nullptr, FALSE);
    dashboard.hoveredButton = isButton ? windowUnderCursor : nullptr;
    if (isButton)
        InvalidateRect(windowUnderCursor, nullptr, FALSE);
}
