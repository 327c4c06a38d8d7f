// Pelorin's sentence log in the real main window: one draw per poll however many lines it
// brings, every visible row showing its current line (also after the restart panel was
// opened and cancelled), a fixed-pitch font with a scroll bar for long lines, copying of
// the selected lines, and the paused state that says so.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_state.h"
#include "child_views.h"
#include "clock_set.h"
#include "dashboard_layout.h"
#include "main_window.h"
#include "program_clock.h"
#include "receiver_connection.h"
#include "reset_panel.h"
#include "resource_ids.h"
#include "startup.h"
#include "ui_test_support.h"

namespace {

PrivateWorkDirectory workDirectory;

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        workDirectory.enter(L"log");
        initializeProgramToLook(SYSTEMTIME{2026, 12, 4, 24, 8, 0, 0, 0});
        drainPause = [](DWORD) {
        };
        ASSERT_NE(createMainWindow(GetModuleHandleW(nullptr)), nullptr);
        ShowWindow(mainWindow, SW_SHOW);
        SetForegroundWindow(mainWindow);
        pumpMessages(500);
    }
    void TearDown() override
    {
        DestroyWindow(mainWindow);
        pumpMessages(100);
        workDirectory.leave();
    }
};

const auto* const programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

HWND sentenceLog()
{
    return GetDlgItem(signalView, IDC_SENTENCE_LOG);
}

int logCount()
{
    return static_cast<int>(SendMessageW(sentenceLog(), LB_GETCOUNT, 0, 0));
}

std::wstring logLine(int index)
{
    wchar_t text[256] = {};
    SendMessageW(sentenceLog(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// A poll as the program runs it: the lines, then the message loop.
void poll(const std::string& text)
{
    decoder.feed(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    pollReceiver();
}

std::string textLine(int i)
{
    // Alternately short and long, so neighbouring rows never look alike.
    return nmeaSentence(i % 2 ? "GPTXT,01,01,02,ROW " + std::to_string(i)
                              : "GPTXT,01,01,02,A MUCH LONGER ROW OF TEXT " + std::to_string(i));
}

int paintsSeen = 0;
LRESULT CALLBACK countPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR)
{
    if (message == WM_PAINT)
        ++paintsSeen;
    return DefSubclassProc(window, message, wParam, lParam);
}

// The log's rows as they are on the screen: one block of pixels per visible row.
std::vector<std::vector<COLORREF>> screenRows()
{
    HWND log = sentenceLog();
    RECT client{};
    GetClientRect(log, &client);
    const int rowHeight = static_cast<int>(SendMessageW(log, LB_GETITEMHEIGHT, 0, 0));
    std::vector<std::vector<COLORREF>> rows;
    if (rowHeight <= 0)
        return rows;
    const int width = client.right;
    const int count = client.bottom / rowHeight;
    HDC window = GetDC(log);
    PixelSurface surface(width, count * rowHeight);
    BitBlt(surface.dc(), 0, 0, width, count * rowHeight, window, 0, 0, SRCCOPY);
    ReleaseDC(log, window);
    for (int r = 0; r < count; ++r) {
        std::vector<COLORREF> row;
        for (int y = r * rowHeight; y < (r + 1) * rowHeight; ++y)
            for (int x = 0; x < width; ++x)
                row.push_back(surface.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

class SentenceLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dashboard.logPaused = FALSE;
        SendMessageW(sentenceLog(), LB_RESETCONTENT, 0, 0);
        pumpMessages(50);
    }
};

// However many lines one poll brings, the log draws once after it, and every line is
// there, the newest selected.
TEST_F(SentenceLogTest, OnePollIsOneDraw)
{
    std::string lines;
    for (int i = 0; i < 30; ++i)
        lines += textLine(i);
    ASSERT_LT(lines.size(), 2000u) << "the receive ring holds 2 KB";
    HWND log = sentenceLog();
    ASSERT_TRUE(SetWindowSubclass(log, countPaints, 77, 0));
    pumpMessages(50);
    paintsSeen = 0;
    poll(lines);
    EXPECT_EQ(logCount(), 30);
    EXPECT_EQ(SendMessageW(log, LB_GETCURSEL, 0, 0), 29);
    RECT dirty{};
    EXPECT_TRUE(GetUpdateRect(log, &dirty, FALSE));
    RECT client{};
    GetClientRect(log, &client);
    EXPECT_TRUE(EqualRect(&dirty, &client)) << "the whole log is drawn again, not scrolled";
    pumpMessages(100);
    EXPECT_LE(paintsSeen, 2);
    EXPECT_GE(paintsSeen, 1);
    RemoveWindowSubclass(log, countPaints, 77);
}

// The restart panel opened and cancelled (and opened and confirmed) leaves every row of
// the log drawn: as lines come one by one each row shows what the row below it showed.
TEST_F(SentenceLogTest, EveryRowRepaintsAfterTheRestartPanel)
{
    for (int i = 0; i < 20; ++i)
        poll(textLine(i));
    pumpMessages(100);
    // No receiver is connected: OK says so through this stand-in instead of a message box.
    static int refusals = 0;
    refusals = 0;
    const RestartRefusalNotice savedNotice = tellRestartRefused;
    tellRestartRefused = [](HWND, const wchar_t*) {
        ++refusals;
    };
    for (int closing : {IDCANCEL, IDOK}) {
        showResetPanel(mainWindow, GetDlgItem(mainWindow, IDM_HWRESET));
        ASSERT_TRUE(
            pumpUntil([] { return resetPanelWindow && IsWindowVisible(resetPanelWindow); }, 3000));
        pumpMessages(500);  // the fade
        SendMessageW(resetPanelWindow, WM_COMMAND, MAKEWPARAM(closing, BN_CLICKED), 0);
        pumpMessages(200);

        std::vector<std::vector<COLORREF>> before = screenRows();
        ASSERT_GE(before.size(), 4u);
        for (int step = 0; step < 4; ++step) {
            poll(textLine(100 + step + (closing == IDOK ? 10 : 0)));
            pumpMessages(100);
            const std::vector<std::vector<COLORREF>> after = screenRows();
            // The newest row is selected (drawn highlighted), so it and the one above it
            // are left out.
            for (size_t r = 0; r + 3 < after.size(); ++r) {
                EXPECT_TRUE(after[r] == before[r + 1])
                    << "row " << r << " after step " << step << " (" << closing << ")";
                EXPECT_FALSE(after[r] == after[r + 1]) << "row " << r;
            }
            before = after;
        }
    }
    tellRestartRefused = savedNotice;
    EXPECT_EQ(refusals, 1);
}

TEST_F(SentenceLogTest, FixedPitchFontAndLongLinesScroll)
{
    HWND log = sentenceLog();
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(log, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(log);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
    // The bit is set for a variable pitch font (its name says the opposite).
    EXPECT_FALSE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH);
    const std::string longest = nmeaSentence(
        "GPGSV,3,1,11,04,64,284,45,05,33,213,41,09,18,048,38,12,77,118,47,24,22,310,40,25");
    poll(longest);
    pumpMessages(50);
    SIZE size{};
    const std::wstring shown = logLine(logCount() - 1);
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(log, dc);
    const LRESULT extent = SendMessageW(log, LB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_GE(extent, size.cx) << "the longest line can be scrolled into view";

    EXPECT_TRUE(GetWindowLongPtrW(log, GWL_STYLE) & WS_HSCROLL);

    // The bar the long line brought takes a row's height: the newest row is still whole
    // above it.
    for (int i = 0; i < 20; ++i)
        poll(textLine(i));
    poll(longest);
    pumpMessages(50);
    RECT client{};
    GetClientRect(log, &client);
    const int rowHeight = static_cast<int>(SendMessageW(log, LB_GETITEMHEIGHT, 0, 0));
    const int newest = logCount() - 1;
    const int top = static_cast<int>(SendMessageW(log, LB_GETTOPINDEX, 0, 0));
    EXPECT_LE((newest - top + 1) * rowHeight, client.bottom) << "the newest row is hidden";
    EXPECT_GE(newest - top + 2, client.bottom / rowHeight) << "the log shows its newest rows";
}

TEST_F(SentenceLogTest, SelectedLinesAreCopied)
{
    for (int i = 0; i < 6; ++i)
        poll(textLine(i));
    pumpMessages(50);
    HWND log = sentenceLog();
    auto clipboardText = [] {
        std::wstring text;
        if (!OpenClipboard(nullptr))
            return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    };
    auto expected = [](std::initializer_list<int> rows) {
        std::wstring text;
        for (int r : rows) {
            const std::string line = textLine(r);
            text += std::wstring(line.begin(), line.end() - 2) + L"\r\n";
        }
        return text;
    };

    // Ctrl+C with rows 1 to 3 selected.
    SendMessageW(log, LB_SETSEL, FALSE, -1);
    SendMessageW(log, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 3));
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(log, WM_KEYDOWN, 'C', 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(clipboardText(), expected({1, 2, 3}));

    // The context menu: "Copy", greyed when nothing is selected.
    SendMessageW(log, LB_SETSEL, FALSE, -1);
    SendMessageW(log, LB_SETSEL, TRUE, 5);
    HMENU menu = createLogMenu();
    ASSERT_NE(menu, nullptr);
    wchar_t caption[32] = L"";
    GetMenuStringW(menu, IDM_LOG_COPY, caption, 32, MF_BYCOMMAND);
    EXPECT_STREQ(caption, L"Copy");
    EXPECT_FALSE(GetMenuState(menu, IDM_LOG_COPY, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
    SendMessageW(signalView, WM_COMMAND, MAKEWPARAM(IDM_LOG_COPY, 0), 0);
    EXPECT_EQ(clipboardText(), expected({5}));

    SendMessageW(log, LB_SETSEL, FALSE, -1);
    menu = createLogMenu();
    EXPECT_TRUE(GetMenuState(menu, IDM_LOG_COPY, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
    EXPECT_EQ(copySelectedLogLines(), 0);
}

// Paused, the log is read as a list: the mouse selects (Shift extends), the wheel and the
// scroll bar move through it, the keys move the caret, and the scroll bar shows where the
// visible rows are.
TEST_F(SentenceLogTest, MouseWheelKeysAndScrollBar)
{
    for (int i = 0; i < 60; ++i)
        poll(textLine(i));
    pumpMessages(50);
    HWND log = sentenceLog();
    dashboard.logPaused = TRUE;
    auto selected = [&] {
        int rows[80] = {};
        const int n =
            static_cast<int>(SendMessageW(log, LB_GETSELITEMS, 80, reinterpret_cast<LPARAM>(rows)));
        return std::vector<int>(rows, rows + (n > 0 ? n : 0));
    };
    auto bar = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(log, SB_VERT, &info);
        return info;
    };
    const int rowHeight = static_cast<int>(SendMessageW(log, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(rowHeight, 0);
    const int top = static_cast<int>(SendMessageW(log, LB_GETTOPINDEX, 0, 0));
    EXPECT_GT(top, 0) << "the newest row is in view";
    EXPECT_EQ(bar().nPos, top);
    EXPECT_EQ(bar().nMax, 59);
    EXPECT_EQ(selected(), std::vector<int>{59});

    const LPARAM secondRow = MAKELPARAM(5, rowHeight + rowHeight / 2);
    SendMessageW(log, WM_LBUTTONDOWN, MK_LBUTTON, secondRow);
    SendMessageW(log, WM_LBUTTONUP, 0, secondRow);
    EXPECT_EQ(selected(), std::vector<int>{top + 1});
    const LPARAM fourthRow = MAKELPARAM(5, 3 * rowHeight + rowHeight / 2);
    SendMessageW(log, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, fourthRow);
    SendMessageW(log, WM_LBUTTONUP, 0, fourthRow);
    EXPECT_EQ(selected(), (std::vector<int>{top + 1, top + 2, top + 3}));
    EXPECT_EQ(copySelectedLogLines(), 3);

    SendMessageW(log, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(5, 5));
    const int wheeled = static_cast<int>(SendMessageW(log, LB_GETTOPINDEX, 0, 0));
    EXPECT_LT(wheeled, top);
    EXPECT_EQ(bar().nPos, wheeled);
    SendMessageW(log, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageW(log, LB_GETTOPINDEX, 0, 0), 0);
    SendMessageW(log, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessageW(log, LB_GETTOPINDEX, 0, 0), top);

    SendMessageW(log, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(SendMessageW(log, LB_GETTOPINDEX, 0, 0), 0) << "the caret is kept in view";
    SendMessageW(log, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageW(log, LB_GETCARETINDEX, 0, 0), 1);
    SendMessageW(log, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(selected(), std::vector<int>{59});
    EXPECT_EQ(SendMessageW(log, LB_GETTOPINDEX, 0, 0), top);

    // Running again, the next line brings the log back to the newest row.
    dashboard.logPaused = FALSE;
    SendMessageW(log, WM_VSCROLL, SB_TOP, 0);
    poll(textLine(60));
    EXPECT_EQ(SendMessageW(log, LB_GETTOPINDEX, 0, 0), top + 1);
    EXPECT_EQ(selected(), std::vector<int>{60});
}

TEST_F(SentenceLogTest, ThePausedStateSaysPaused)
{
    auto pausedNote = [] {
        for (HWND child = GetWindow(signalView, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t text[32] = L"";
            GetWindowTextW(child, text, 32);
            if (std::wstring(text) == L"Paused")
                return child;
        }
        return static_cast<HWND>(nullptr);
    };
    HWND note = pausedNote();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(IsWindowVisible(note));
    auto pressPause = [] {
        SendMessageW(signalView, WM_COMMAND, MAKEWPARAM(IDC_LOG_PAUSE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(signalView, IDC_LOG_PAUSE)));
    };
    pressPause();
    EXPECT_TRUE(dashboard.logPaused);
    EXPECT_TRUE(IsWindowVisible(note));
    poll(textLine(1));
    EXPECT_EQ(logCount(), 0) << "paused: lines are dropped";
    pressPause();
    EXPECT_FALSE(IsWindowVisible(note));
    poll(textLine(2));
    EXPECT_EQ(logCount(), 1);
}

// What a logged line costs, with polls of 14 lines as a full 57600-baud line brings them
// ten times a second, each followed by the log's one draw. The figure is printed; the bound
// is loose (the old one-line-at-a-time log cost several milliseconds a line under Wine).
TEST_F(SentenceLogTest, CostPerLineIsPrinted)
{
    std::vector<std::string> polls;
    for (int p = 0; p < 10; ++p) {
        std::string lines;
        for (int i = 0; i < 14; ++i)
            lines += textLine(p * 14 + i);
        polls.push_back(lines);
    }
    // The log full first, as after a minute of running.
    for (int i = 0; i < kSentenceLogLimit / 14 + 1; ++i)
        poll(polls[i % polls.size()]);
    pumpMessages(100);

    FILETIME created, ended, kernelBefore, userBefore, kernelAfter, userAfter;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernelBefore, &userBefore);
    LARGE_INTEGER frequency, start, stop;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    constexpr int kPolls = 200;
    for (int i = 0; i < kPolls; ++i) {
        poll(polls[i % polls.size()]);
        // The draw that follows the poll, as the message loop would run it.
        RedrawWindow(sentenceLog(), nullptr, nullptr, RDW_UPDATENOW);
    }
    QueryPerformanceCounter(&stop);
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernelAfter, &userAfter);
    auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const double cpuUs = static_cast<double>(ticks(kernelAfter) - ticks(kernelBefore) +
                                             ticks(userAfter) - ticks(userBefore)) /
                         10.0;
    const double wallUs = static_cast<double>(stop.QuadPart - start.QuadPart) * 1e6 /
                          static_cast<double>(frequency.QuadPart);
    const int lines = kPolls * 14;
    std::printf("sentence log: %.1f us of processor time and %.1f us of wall time per line "
                "(%d lines in %d polls, each drawn once)\n",
                cpuUs / lines, wallUs / lines, lines, kPolls);
    RecordProperty("log_us_per_line", std::to_string(wallUs / lines));
    EXPECT_LT(wallUs / lines, 1000.0);
    EXPECT_EQ(logCount(), kSentenceLogLimit);
}

}  // namespace
