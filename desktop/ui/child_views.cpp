#include "child_views.h"

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_state.h"
#include "dashboard_layout.h"
#include "drawing_objects.h"
#include "resource_ids.h"
#include "satellite_views.h"
#include "skinned_buttons.h"

namespace {

// Posted to SignalView by the first line of a batch; the batch ends when the poll that
// logged it has returned to the message loop.
constexpr UINT WM_LOG_BATCH_END = WM_APP + 20;

// The log is the one place a user reads raw sentences column by column.
HFONT logFont = nullptr;
int logCharWidth = 8;
int logWidestLine = 0;  // characters; the horizontal extent follows the widest line seen
bool logBatchOpen = false;
int logSelectedRow = -1;
int logExtent = -1;         // horizontal extent last given to the list box
LRESULT logBarsCount = -1;  // lines and top line when the scroll bars were last drawn
LRESULT logBarsTop = -1;    // the row this log selected for the newest line, -1: none
HWND pausedLabel = nullptr;
constexpr PixelRect kPausedLabelPlace{32, 5, 60, 16};  // left, top, width, height

void placeWindow(HWND window, const PixelRect& place)
{
    MoveWindow(window, place.left, place.top, place.right, place.bottom, TRUE);
}

void drawPauseButton(const DRAWITEMSTRUCT& item)
{
    const bool hovered = dashboard.hoveredButton == item.hwndItem;
    int frame = 0;
    if (dashboard.logPaused)
        frame = hovered ? 3 : 2;
    else if (item.itemState & ODS_SELECTED)
        frame = 2;
    else if (hovered)
        frame = 1;
    drawButtonFrame(item, IDB_PAUSE_BUTTON, frame);
}

HWND sentenceLogWindow()
{
    return signalView ? GetDlgItem(signalView, IDC_SENTENCE_LOG) : nullptr;
}

void useFixedPitchFont(HWND log)
{
    if (!logFont)
        logFont = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              FIXED_PITCH | FF_MODERN, L"Courier New");
    if (!logFont)
        return;
    SendMessageW(log, WM_SETFONT, reinterpret_cast<WPARAM>(logFont), FALSE);
    HDC dc = GetDC(log);
    if (dc) {
        HGDIOBJ old = SelectObject(dc, logFont);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics) && metrics.tmAveCharWidth > 0)
            logCharWidth = metrics.tmAveCharWidth;
        SelectObject(dc, old);
        ReleaseDC(log, dc);
    }
}

// Ends a batch of added lines: the list box draws again, once, every visible row. The
// whole client area is invalidated rather than scrolled, so no row keeps stale pixels
// whatever covered the log in the meantime. Its scroll bars are brought up to date while
// the window is still hidden and drawn again only when they changed: under Wine a scroll
// bar costs ten times the rows to draw, and a full log that follows the stream keeps its
// bars as they are.
void endLogBatch()
{
    if (!logBatchOpen)
        return;
    logBatchOpen = false;
    HWND log = sentenceLogWindow();
    if (!log)
        return;
    const int extent = logWidestLine * logCharWidth + 8;
    const LRESULT count = SendMessageW(log, LB_GETCOUNT, 0, 0);
    const LRESULT top = SendMessageW(log, LB_GETTOPINDEX, 0, 0);
    const bool barsChanged = extent != logExtent || count != logBarsCount || top != logBarsTop;
    if (extent != logExtent) {
        logExtent = extent;
        SendMessageW(log, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    }
    logBarsCount = count;
    logBarsTop = top;
    SendMessageW(log, WM_SETREDRAW, TRUE, 0);
    DefWindowProcW(log, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(log, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | (barsChanged ? RDW_FRAME : 0));
}

// Drawing off for a batch, twice over: the list box's own switch stops its item drawing,
// and the window's (DefWindowProc takes its visible state away until the batch ends) also
// stops the scrolling and selection updates the list box still makes with its own switch
// off - under Wine a few hundred microseconds per line otherwise.
void beginLogBatch(HWND log)
{
    if (logBatchOpen)
        return;
    // A full queue would leave the log undrawn: then lines go in drawn, one by one.
    if (!PostMessageW(signalView, WM_LOG_BATCH_END, 0, 0))
        return;
    logBatchOpen = true;
    SendMessageW(log, WM_SETREDRAW, FALSE, 0);
    DefWindowProcW(log, WM_SETREDRAW, FALSE, 0);
    // The newest line alone is selected while the log follows the stream; what the user
    // selected goes once per batch, not once per line.
    SendMessageW(log, LB_SETSEL, FALSE, -1);
    logSelectedRow = -1;
}

// Selects the newest line and scrolls it into view, as a follower of the stream.
void selectNewest(HWND log, LRESULT index, int dropped)
{
    if (logSelectedRow >= dropped)
        SendMessageW(log, LB_SETSEL, FALSE, logSelectedRow - dropped);
    SendMessageW(log, LB_SETSEL, TRUE, index);
    SendMessageW(log, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    logSelectedRow = static_cast<int>(index);
}

void showPausedState(HWND view)
{
    if (pausedLabel)
        ShowWindow(pausedLabel, dashboard.logPaused ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(GetDlgItem(view, IDC_LOG_PAUSE), nullptr, FALSE);
}

void setUpSentenceLog(HWND view)
{
    HWND log = GetDlgItem(view, IDC_SENTENCE_LOG);
    if (!log)
        return;
    logBatchOpen = false;
    logWidestLine = 0;
    logExtent = -1;
    logBarsCount = -1;
    logBarsTop = -1;
    useFixedPitchFont(log);
    placeWindow(log, kSentenceLogPlace);
    pausedLabel = CreateWindowExW(
        0, L"STATIC", L"Paused", WS_CHILD | SS_LEFT, kPausedLabelPlace.left, kPausedLabelPlace.top,
        kPausedLabelPlace.right, kPausedLabelPlace.bottom, view, nullptr, appInstance, nullptr);
    showPausedState(view);
}

void showLogMenu(HWND view, LPARAM where)
{
    POINT at{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    if (where == static_cast<LPARAM>(-1)) {
        // From the keyboard: under the log's top left corner.
        RECT place{};
        GetWindowRect(sentenceLogWindow(), &place);
        at = POINT{place.left + 8, place.top + 8};
    }
    HMENU menu = createLogMenu();
    if (!menu)
        return;
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, view,
                   nullptr);
    DestroyMenu(menu);
}

}  // namespace

void createChildViews(HWND parent)
{
    trackingView = CreateDialogParamW(appInstance, MAKEINTRESOURCEW(IDD_TRACKING_VIEW), parent,
                                      trackingViewProc, 0);
    signalView = CreateDialogParamW(appInstance, MAKEINTRESOURCEW(IDD_SIGNAL_VIEW), parent,
                                    signalViewProc, 0);
}

void logSentence(const char* line)
{
    if (dashboard.logPaused || !signalView)
        return;
    HWND log = sentenceLogWindow();
    if (!log)
        return;
    // The list box would draw the line end as two boxes; show the sentence only.
    int length = 0;
    while (length < kNmeaLineSize - 1 && line[length] != '\0')
        ++length;
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n'))
        --length;
    wchar_t wide[kNmeaLineSize];
    const int wideLength =
        length == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, line, length, wide, kNmeaLineSize - 1);
    if (length > 0 && wideLength == 0)
        return;
    wide[wideLength] = L'\0';

    // Every line of one poll goes in with drawing off; the list box draws once afterwards.
    beginLogBatch(log);
    // Drop the oldest lines first so the list stays bounded through a long session; with
    // drawing off a delete only moves the list's pointers.
    LRESULT count = SendMessageW(log, LB_GETCOUNT, 0, 0);
    int dropped = 0;
    while (count != LB_ERR && count >= kSentenceLogLimit) {
        SendMessageW(log, LB_DELETESTRING, 0, 0);
        --count;
        ++dropped;
    }
    const LRESULT index = SendMessageW(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    if (index != LB_ERR && index != LB_ERRSPACE)
        selectNewest(log, index, dropped);
    if (wideLength > logWidestLine)
        logWidestLine = wideLength;
}

void endSentenceLogBatch()
{
    endLogBatch();
}

HMENU createLogMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    const bool anySelected = SendMessageW(sentenceLogWindow(), LB_GETSELCOUNT, 0, 0) > 0;
    AppendMenuW(menu, MF_STRING | (anySelected ? MF_ENABLED : MF_GRAYED), IDM_LOG_COPY, L"Copy");
    return menu;
}

int copySelectedLogLines()
{
    HWND log = sentenceLogWindow();
    if (!log)
        return 0;
    const LRESULT selected = SendMessageW(log, LB_GETSELCOUNT, 0, 0);
    if (selected == LB_ERR || selected <= 0)
        return 0;
    std::vector<int> rows(static_cast<size_t>(selected));
    const LRESULT got =
        SendMessageW(log, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
    if (got == LB_ERR || got <= 0)
        return 0;
    rows.resize(static_cast<size_t>(got));

    std::wstring text;
    for (int row : rows) {
        const LRESULT length = SendMessageW(log, LB_GETTEXTLEN, row, 0);
        if (length == LB_ERR)
            continue;
        std::wstring line(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT copied =
            SendMessageW(log, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&line[0]));
        if (copied == LB_ERR)
            continue;
        line.resize(static_cast<size_t>(copied));
        text += line;
        text += L"\r\n";
    }

    if (!OpenClipboard(signalView))
        return 0;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool placed = false;
    if (memory) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), bytes);
            GlobalUnlock(memory);
            placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!placed)
            GlobalFree(memory);  // the clipboard owns it only once SetClipboardData succeeds
    }
    CloseClipboard();
    return placed ? static_cast<int>(rows.size()) : 0;
}

INT_PTR CALLBACK trackingViewProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        placeWindow(dialog, kTrackingViewPlace);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        paintTrackingView(dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_DESTROY:
        // Destroyed with the main window; nothing of its own to release.
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK signalViewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        placeWindow(dialog, kSignalViewPlace);
        placeWindow(GetDlgItem(dialog, IDC_LOG_PAUSE), kPauseButtonPlace);
        setUpSentenceLog(dialog);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        paintSignalView(dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item && item->CtlID == IDC_LOG_PAUSE)
            drawPauseButton(*item);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_LOG_COPY) {
            copySelectedLogLines();
            return TRUE;
        }
        if (LOWORD(wParam) != IDC_LOG_PAUSE)
            return FALSE;
        dashboard.logPaused = !dashboard.logPaused;
        showPausedState(dialog);
        return TRUE;
    case WM_LOG_BATCH_END:
        endLogBatch();
        return TRUE;
    case WM_VKEYTOITEM:
        // The log's keys (it wants keyboard input): Ctrl+C copies, the rest is the list's.
        // Returned as it stands, like the other item messages of a dialog.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_SENTENCE_LOG) &&
            LOWORD(wParam) == 'C' && GetKeyState(VK_CONTROL) < 0) {
            copySelectedLogLines();
            return -2;
        }
        return -1;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != GetDlgItem(dialog, IDC_SENTENCE_LOG))
            return FALSE;
        showLogMenu(dialog, lParam);
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        // The "Paused" note: bright on the view's black.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(255, 200, 0));
        SetBkColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
    }
    case WM_CTLCOLORLISTBOX: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        // The list box fills each item's background with the DC's background colour
        // whatever the mode, so that too must be black for white-on-black lines.
        SetBkColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
    }
    case WM_DESTROY:
        logBatchOpen = false;
        pausedLabel = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}
