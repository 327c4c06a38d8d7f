#include "sentence_log_view.h"

#include <windowsx.h>

#include <cstring>
#include <new>
#include <string>

#include "gdi_guards.h"
#include "log_lines.h"

namespace {

struct ScrollState {
    int range = -1;  // rows held, or pixels of the widest line
    int page = -1;
    int position = -1;
};

struct LogView {
    LogLines lines;
    HFONT font = nullptr;
    int rowHeight = 16;
    int charWidth = 8;
    int extentSet = 0;  // an LB_SETHORIZONTALEXTENT from outside
    int top = 0;        // first visible row
    int left = 0;       // pixels scrolled to the right
    bool focused = false;
    bool dragging = false;
    bool following = true;  // the newest row stays in view until the user moves away
    ScrollState vertical;
    ScrollState horizontal;
    // The rows are drawn into this before one copy to the screen.
    KeptSurface buffer;
};

LogView* viewOf(HWND window)
{
    return reinterpret_cast<LogView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

SIZE clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

int visibleRows(HWND window, const LogView& view)
{
    const int rows = clientSize(window).cy / view.rowHeight;
    return rows > 0 ? rows : 1;
}

int lastTop(HWND window, const LogView& view)
{
    const int last = view.lines.count() - visibleRows(window, view);
    return last > 0 ? last : 0;
}

int extentOf(const LogView& view)
{
    const int widest = view.lines.widest() * view.charWidth + 8;
    return widest > view.extentSet ? widest : view.extentSet;
}

// A scroll bar is drawn again only when what it shows changed: under Wine one costs as
// much as all the rows.
void setBar(HWND window, int bar, ScrollState& was, int range, int page, int position)
{
    if (was.range == range && was.page == page && was.position == position)
        return;
    was = ScrollState{range, page, position};
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = range > 0 ? range - 1 : 0;
    info.nPage = static_cast<UINT>(range > 0 ? page : 0);
    info.nPos = position;
    SetScrollInfo(window, bar, &info, TRUE);
}

void updateBars(HWND window, LogView& view)
{
    // The horizontal bar first: showing it takes a row's height from the client area, and
    // a log that follows the stream must still show its newest row above it.
    const int width = clientSize(window).cx;
    const int extent = extentOf(view);
    const int maxLeft = extent > width ? extent - width : 0;
    if (view.left > maxLeft)
        view.left = maxLeft;
    if (view.left < 0)
        view.left = 0;
    setBar(window, SB_HORZ, view.horizontal, extent, width, view.left);

    const int maxTop = lastTop(window, view);
    if (view.following || view.top > maxTop)
        view.top = maxTop;
    if (view.top < 0)
        view.top = 0;
    setBar(window, SB_VERT, view.vertical, view.lines.count(), visibleRows(window, view), view.top);
}

void redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

void scrollTo(HWND window, LogView& view, int top, int left)
{
    if (top == view.top && left == view.left)
        return;
    view.top = top;
    view.left = left;
    updateBars(window, view);
    redraw(window);
}

void showCaret(HWND window, LogView& view)
{
    const int caret = view.lines.caret();
    if (caret < 0)
        return;
    int top = view.top;
    if (caret < top)
        top = caret;
    else if (caret >= top + visibleRows(window, view))
        top = caret - visibleRows(window, view) + 1;
    scrollTo(window, view, top, view.left);
}

void useFont(HWND window, LogView& view, HFONT font)
{
    view.font = font;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) {
        if (metrics.tmHeight > 0)
            view.rowHeight = metrics.tmHeight;
        if (metrics.tmAveCharWidth > 0)
            view.charWidth = metrics.tmAveCharWidth;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

int rowAt(const LogView& view, int y)
{
    // Above the window the row before the top, below it the rows that follow.
    if (y < 0)
        return view.top - 1;
    return view.top + y / view.rowHeight;
}

void paintRows(HWND window, LogView& view, HDC dc, const SIZE& size)
{
    // The parent chooses the colours as it would for a list box.
    HWND parent = GetParent(window);
    HBRUSH background = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORLISTBOX,
                                                              reinterpret_cast<WPARAM>(dc),
                                                              reinterpret_cast<LPARAM>(window)));
    if (!background)
        background = GetSysColorBrush(COLOR_WINDOW);
    const COLORREF text = GetTextColor(dc);
    const COLORREF back = GetBkColor(dc);
    SelectionGuard font(dc,
                        view.font ? static_cast<HGDIOBJ>(view.font) : GetStockObject(SYSTEM_FONT));

    const int rows = size.cy / view.rowHeight + 1;
    int y = 0;
    for (int i = 0; i < rows && view.top + i < view.lines.count(); ++i, y += view.rowHeight) {
        const int row = view.top + i;
        const bool selected = view.lines.selected(row);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
        wchar_t wide[kLogLineRoom];
        const int length = view.lines.length(row);
        const int wideLength = length == 0 ? 0
                                           : MultiByteToWideChar(CP_ACP, 0, view.lines.text(row),
                                                                 length, wide, kLogLineRoom - 1);
        RECT place{0, y, size.cx, y + view.rowHeight};
        ExtTextOutW(dc, 1 - view.left, y, ETO_OPAQUE | ETO_CLIPPED, &place, wide,
                    static_cast<UINT>(wideLength), nullptr);
        if (view.focused && row == view.lines.caret())
            DrawFocusRect(dc, &place);
    }
    if (y < size.cy) {
        RECT rest{0, y, size.cx, size.cy};
        FillRect(dc, &rest, background);
    }
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

void paint(HWND window, LogView& view)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    const SIZE size = clientSize(window);
    if (size.cx > 0 && size.cy > 0) {
        if (HDC buffer = view.buffer.dcFor(dc, size.cx, size.cy)) {
            paintRows(window, view, buffer, size);
            BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, buffer, ps.rcPaint.left, ps.rcPaint.top,
                   SRCCOPY);
        } else {
            paintRows(window, view, dc, size);  // no memory for the buffer: straight on
        }
    }
    EndPaint(window, &ps);
}

int scrollTarget(int current, int line, int page, int thumb, int last, WPARAM request)
{
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return current - line;
    case SB_LINEDOWN:
        return current + line;
    case SB_PAGEUP:
        return current - page;
    case SB_PAGEDOWN:
        return current + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return thumb;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return last;
    default:
        return current;
    }
}

int trackPosition(HWND window, int bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    return GetScrollInfo(window, bar, &info) ? info.nTrackPos : 0;
}

void onScroll(HWND window, LogView& view, int bar, WPARAM request)
{
    view.following = false;
    if (bar == SB_VERT) {
        const int page = visibleRows(window, view);
        const int top = scrollTarget(view.top, 1, page, trackPosition(window, SB_VERT),
                                     lastTop(window, view), request);
        scrollTo(window, view, top, view.left);
        return;
    }
    const int width = clientSize(window).cx;
    const int left = scrollTarget(view.left, view.charWidth, width > 0 ? width : 1,
                                  trackPosition(window, SB_HORZ), extentOf(view), request);
    scrollTo(window, view, view.top, left);
}

bool keyDown(HWND window, LogView& view, WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    view.following = false;
    if (ctrl && key == 'C') {
        copyLogSelection(window, GetParent(window));
        return true;
    }
    if (ctrl && key == 'A') {
        view.lines.selectAll(true);
        redraw(window);
        return true;
    }
    const int caret = view.lines.caret();
    const int page = visibleRows(window, view);
    int row = caret;
    switch (key) {
    case VK_UP:
        row = caret - 1;
        break;
    case VK_DOWN:
        row = caret + 1;
        break;
    case VK_PRIOR:
        row = caret - page;
        break;
    case VK_NEXT:
        row = caret + page;
        break;
    case VK_HOME:
        row = 0;
        break;
    case VK_END:
        row = view.lines.count() - 1;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        onScroll(window, view, SB_HORZ, key == VK_LEFT ? SB_LINEUP : SB_LINEDOWN);
        return true;
    case VK_SPACE:
        if (ctrl && caret >= 0) {
            view.lines.select(caret, !view.lines.selected(caret));
            redraw(window);
        }
        return true;
    default:
        return false;
    }
    view.lines.moveCaret(row, shift, ctrl);
    showCaret(window, view);
    redraw(window);
    return true;
}

LRESULT listBoxMessage(HWND window, LogView& view, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int row = static_cast<int>(wParam);
    switch (message) {
    case LB_GETCOUNT:
        return view.lines.count();
    case LB_GETTEXTLEN:
        if (row < 0 || row >= view.lines.count())
            return LB_ERR;
        return MultiByteToWideChar(CP_ACP, 0, view.lines.text(row), view.lines.length(row), nullptr,
                                   0);
    case LB_GETTEXT: {
        if (row < 0 || row >= view.lines.count() || !lParam)
            return LB_ERR;
        auto* target = reinterpret_cast<wchar_t*>(lParam);
        const int length = view.lines.length(row);
        // The caller's buffer holds LB_GETTEXTLEN characters and the NUL.
        const int copied = length == 0 ? 0
                                       : MultiByteToWideChar(CP_ACP, 0, view.lines.text(row),
                                                             length, target, kLogLineRoom);
        target[copied] = L'\0';
        return copied;
    }
    case LB_RESETCONTENT:
        view.lines.clear();
        view.top = 0;
        view.left = 0;
        updateBars(window, view);
        redraw(window);
        return 0;
    case LB_ADDSTRING: {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        char narrow[kLogLineRoom];
        const int length =
            text ? WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, kLogLineRoom, nullptr, nullptr)
                 : 0;
        view.lines.append(narrow, length > 0 ? length - 1 : 0);
        updateBars(window, view);
        redraw(window);
        return view.lines.count() - 1;
    }
    case LB_GETSEL:
        return row < 0 || row >= view.lines.count() ? LB_ERR : (view.lines.selected(row) ? 1 : 0);
    case LB_SETSEL: {
        const int target = static_cast<int>(lParam);
        if (target == -1)
            view.lines.selectAll(wParam != 0);
        else if (target < 0 || target >= view.lines.count())
            return LB_ERR;
        else
            view.lines.select(target, wParam != 0);
        redraw(window);
        return 0;
    }
    case LB_SELITEMRANGE:
        view.lines.selectRange(LOWORD(lParam), HIWORD(lParam), wParam != 0);
        redraw(window);
        return 0;
    case LB_GETSELCOUNT:
        return view.lines.selectedCount();
    case LB_GETSELITEMS: {
        auto* rows = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int r = 0; rows && r < view.lines.count() && n < row; ++r)
            if (view.lines.selected(r))
                rows[n++] = r;
        return n;
    }
    case LB_GETCURSEL:
    case LB_GETCARETINDEX:
        return view.lines.caret() < 0 ? LB_ERR : view.lines.caret();
    case LB_SETCARETINDEX:
        if (row < 0 || row >= view.lines.count())
            return LB_ERR;
        view.lines.setCaret(row);
        showCaret(window, view);
        redraw(window);
        return 0;
    case LB_GETTOPINDEX:
        return view.top;
    case LB_SETTOPINDEX:
        view.following = false;
        scrollTo(window, view, row, view.left);
        updateBars(window, view);
        return 0;
    case LB_GETITEMHEIGHT:
        return view.rowHeight;
    case LB_GETHORIZONTALEXTENT:
        return extentOf(view);
    case LB_SETHORIZONTALEXTENT:
        view.extentSet = row;
        updateBars(window, view);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK logWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LogView* view = viewOf(window);
    if (message == WM_NCCREATE) {
        view = new (std::nothrow) LogView;
        if (!view)
            return FALSE;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!view)
        return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete view;
        return 0;
    case WM_CREATE:
        useFont(window, *view, nullptr);
        updateBars(window, *view);
        return 0;
    case WM_SETFONT:
        useFont(window, *view, reinterpret_cast<HFONT>(wParam));
        updateBars(window, *view);
        if (LOWORD(lParam))
            redraw(window);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(view->font);
    case WM_SIZE:
        updateBars(window, *view);
        redraw(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // every pixel is drawn by the paint
    case WM_PAINT:
        paint(window, *view);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        view->focused = message == WM_SETFOCUS;
        redraw(window);
        return 0;
    case WM_KEYDOWN:
        if (keyDown(window, *view, wParam))
            return 0;
        break;
    case WM_VSCROLL:
        onScroll(window, *view, SB_VERT, wParam);
        return 0;
    case WM_HSCROLL:
        onScroll(window, *view, SB_HORZ, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        const int step =
            lines == WHEEL_PAGESCROLL ? visibleRows(window, *view) : static_cast<int>(lines);
        view->following = false;
        scrollTo(window, *view, view->top - notches * step, view->left);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        view->following = false;
        const int row = rowAt(*view, GET_Y_LPARAM(lParam));
        if (row >= 0 && row < view->lines.count()) {
            view->lines.click(row, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
            view->dragging = !(wParam & MK_CONTROL);
            if (view->dragging)
                SetCapture(window);
            redraw(window);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (view->dragging && GetCapture() == window) {
            view->lines.dragTo(rowAt(*view, GET_Y_LPARAM(lParam)));
            showCaret(window, *view);
            redraw(window);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (view->dragging) {
            view->dragging = false;
            if (message == WM_LBUTTONUP)
                ReleaseCapture();
        }
        return 0;
    default:
        if (message >= LB_ADDSTRING && message <= LB_MSGMAX)
            return listBoxMessage(window, *view, message, wParam, lParam);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool registerSentenceLogClass(HINSTANCE instance)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kSentenceLogClass, &existing))
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = logWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kSentenceLogClass;
    return RegisterClassExW(&windowClass) != 0;
}

void appendLogLine(HWND log, const char* text, int length)
{
    LogView* view = log ? viewOf(log) : nullptr;
    if (!view)
        return;
    // The log follows the stream: the newest row alone is selected and in view. This is
    // memory only; the window is drawn when the batch is shown.
    view->lines.append(text, length);
    view->lines.followNewest();
    view->following = true;
    view->top = lastTop(log, *view);
}

void showAppendedLogLines(HWND log)
{
    LogView* view = log ? viewOf(log) : nullptr;
    if (!view)
        return;
    updateBars(log, *view);
    redraw(log);
}

int copyLogSelection(HWND log, HWND owner)
{
    LogView* view = log ? viewOf(log) : nullptr;
    if (!view || view->lines.selectedCount() == 0)
        return 0;
    std::wstring text;
    int rows = 0;
    for (int row = 0; row < view->lines.count(); ++row) {
        if (!view->lines.selected(row))
            continue;
        wchar_t wide[kLogLineRoom];
        const int length = view->lines.length(row);
        const int wideLength = length == 0 ? 0
                                           : MultiByteToWideChar(CP_ACP, 0, view->lines.text(row),
                                                                 length, wide, kLogLineRoom - 1);
        text.append(wide, static_cast<size_t>(wideLength));
        text += L"\r\n";
        ++rows;
    }

    if (!OpenClipboard(owner))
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
    return placed ? rows : 0;
}
