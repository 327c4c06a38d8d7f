#include "child_views.h"

#include "app_state.h"
#include "dashboard_layout.h"
#include "drawing_objects.h"
#include "resource_ids.h"
#include "satellite_views.h"
#include "skinned_buttons.h"

namespace {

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
    HWND log = GetDlgItem(signalView, IDC_SENTENCE_LOG);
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
    // Drop the oldest lines first so the list stays bounded through a long session.
    LRESULT count = SendMessageW(log, LB_GETCOUNT, 0, 0);
    while (count != LB_ERR && count >= kSentenceLogLimit) {
        SendMessageW(log, LB_DELETESTRING, 0, 0);
        --count;
    }
    const LRESULT index = SendMessageW(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    if (index != LB_ERR && index != LB_ERRSPACE)
        SendMessageW(log, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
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
        placeWindow(GetDlgItem(dialog, IDC_SENTENCE_LOG), kSentenceLogPlace);
        placeWindow(GetDlgItem(dialog, IDC_LOG_PAUSE), kPauseButtonPlace);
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
        if (LOWORD(wParam) != IDC_LOG_PAUSE)
            return FALSE;
        dashboard.logPaused = !dashboard.logPaused;
        InvalidateRect(GetDlgItem(dialog, IDC_LOG_PAUSE), nullptr, FALSE);
        return TRUE;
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
        return TRUE;
    default:
        return FALSE;
    }
}
