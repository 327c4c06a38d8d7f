#include "child_views.h"

#include <commctrl.h>

#include <cstring>

#include "app_state.h"
#include "dashboard_layout.h"
#include "drawing_objects.h"
#include "log_lines.h"
#include "resource_ids.h"
#include "satellite_views.h"
#include "sentence_log_view.h"
#include "skinned_buttons.h"

namespace {

// Posted to SignalView by the first line of a batch; the batch ends when the poll that
// logged it has returned to the message loop.
constexpr UINT WM_LOG_BATCH_END = WM_APP + 20;

// The log is the one place a user reads raw sentences column by column.
HFONT logFont = nullptr;
bool logLinesPending = false;  // lines added that the log has not drawn yet
bool logBatchPosted = false;   // a WM_LOG_BATCH_END is on its way
HWND pausedLabel = nullptr;
constexpr PixelRect kPausedLabelPlace{32, 5, 60, 16};  // left, top, width, height

void placeWindow(HWND window, const PixelRect& layoutPlace)
{
    const PixelRect place = displayScale.placeToScreen(layoutPlace);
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
    // Made for the screen's scale (a window made again at another keeps nothing old).
    static int logFontDpi = 0;
    if (logFont && logFontDpi != displayScale.dpi) {
        DeleteObject(logFont);
        logFont = nullptr;
    }
    logFontDpi = displayScale.dpi;
    if (!logFont)
        logFont = CreateFontW(-displayScale.toScreen(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    if (logFont)
        SendMessageW(log, WM_SETFONT, reinterpret_cast<WPARAM>(logFont), FALSE);
}

// Ends a batch of added lines: the log draws once, every visible row.
void endLogBatch()
{
    if (!logLinesPending)
        return;
    logLinesPending = false;
    showAppendedLogLines(sentenceLogWindow());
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
    logLinesPending = false;
    logBatchPosted = false;
    useFixedPitchFont(log);
    placeWindow(log, kSentenceLogPlace);
    const PixelRect label = displayScale.placeToScreen(kPausedLabelPlace);
    pausedLabel =
        CreateWindowExW(0, L"STATIC", L"Paused", WS_CHILD | SS_LEFT, label.left, label.top,
                        label.right, label.bottom, view, nullptr, appInstance, nullptr);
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
    registerSentenceLogClass(appInstance);
    trackingView = CreateDialogParamW(appInstance, MAKEINTRESOURCEW(IDD_TRACKING_VIEW), parent,
                                      trackingViewProc, 0);
    signalView = CreateDialogParamW(appInstance, MAKEINTRESOURCEW(IDD_SIGNAL_VIEW), parent,
                                    signalViewProc, 0);
}

namespace {

constexpr char kBadChecksumMark[] = "  (bad checksum)";

}  // namespace

void logSentence(const char* line)
{
    if (dashboard.logPaused || !signalView)
        return;
    HWND log = sentenceLogWindow();
    if (!log)
        return;
    int length = logLineLength(line);
    // A line with a wrong checksum is shown for what it is; no readout took it.
    char marked[kNmeaLineSize + sizeof kBadChecksumMark];
    if (decoder.lineChecksum() == NmeaChecksum::Wrong) {
        std::memcpy(marked, line, static_cast<size_t>(length));
        std::memcpy(marked + length, kBadChecksumMark, sizeof kBadChecksumMark - 1);
        length += static_cast<int>(sizeof kBadChecksumMark - 1);
        line = marked;
    }
    // The lines of one poll go into the log's memory only; it draws when the batch ends,
    // at the end of the poll or, for lines from anywhere else, from the message loop.
    appendLogLine(log, line, length);
    logLinesPending = true;
    if (!logBatchPosted)
        logBatchPosted = PostMessageW(signalView, WM_LOG_BATCH_END, 0, 0) != FALSE;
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
    return copyLogSelection(sentenceLogWindow(), signalView);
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
        logBatchPosted = false;
        endLogBatch();
        return TRUE;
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
        logLinesPending = false;
        logBatchPosted = false;
        pausedLabel = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}
