// Tooltips and hover over the real main window: the three balloon tips made at start-up,
// the satellite tips that follow the sky view's markers and are pruned when their
// satellite leaves the table, and the hovered button kept by WM_SETCURSOR.
#include "ui_session_fixture.h"

#include "app_state.h"
#include "dashboard_geometry.h"
#include "resource_ids.h"
#include "tooltips.h"
#include "ui_test_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

[[maybe_unused]] ::testing::Environment* const session =
    ::testing::AddGlobalTestEnvironment(new ui_session::Session);

HWND mainWin()
{
    return ui_session::Session::window();
}

struct Tool {
    HWND owner = nullptr;
    RECT rect{};
    std::wstring text;
    bool operator==(const Tool& other) const
    {
        return owner == other.owner && EqualRect(&rect, &other.rect) && text == other.text;
    }
};

std::ostream& operator<<(std::ostream& out, const Tool& tool)
{
    std::string text(tool.text.begin(), tool.text.end());
    return out << "{" << tool.owner << " (" << tool.rect.left << "," << tool.rect.top << ","
               << tool.rect.right << "," << tool.rect.bottom << ") \"" << text << "\"}";
}

// Every tool of a tooltip window by identifier.
std::map<UINT, Tool> toolsOf(HWND tips)
{
    std::map<UINT, Tool> tools;
    const int count = static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.lpszText = text;
        if (!SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&info)))
            continue;
        tools[static_cast<UINT>(info.uId)] = Tool{info.hwnd, info.rect, text};
    }
    return tools;
}

GsvSlot slot(uint16_t prn, int elevation, int azimuth)
{
    GsvSlot s{};
    s.prn = prn;
    s.elevation = static_cast<int8_t>(elevation);
    s.azimuth = static_cast<uint16_t>(azimuth);
    s.snr = 30;
    s.status = SatelliteStatusInView;
    return s;
}

// The tool a marker at (elevation, azimuth) should have: 40 x 24 around its centre.
Tool markerTool(const GsvSlot& s)
{
    const PixelPoint centre = skyPosition(s.elevation, s.azimuth);
    // Number, position with degree signs, SNR and whether it is used.
    wchar_t text[128];
    swprintf(text, 128, L"SV %d: elevation %d\u00B0, azimuth %d\u00B0, SNR %d dB, %ls", s.prn,
             s.elevation, s.azimuth, s.snr, s.snr > 0 ? L"not used" : L"no signal");
    return Tool{trackingView, RECT{centre.x - 20, centre.y - 12, centre.x + 20, centre.y + 12},
                text};
}

// A GSV cycle with these satellites reaches the program, and the sky view repaints.
void paintSky(std::initializer_list<GsvSlot> slots)
{
    GsvData table{};
    int i = 0;
    for (const GsvSlot& s : slots)
        table.slots[i++] = s;
    table.satellitesInView = static_cast<uint8_t>(i);
    ASSERT_NE(decoder.onGsv, nullptr);
    decoder.onGsv(&table);
    UpdateWindow(trackingView);
}

// The three main-window tips are balloons made at start-up with their fixed places and
// texts: the whole set-clock button, the Data LED and the third LED. Before any receiver
// has spoken the set-clock tip also says why the clock cannot be set yet.
TEST(MainToolTips, ThreeBalloonTipsOnTheSetClockButtonAndTheLeds)
{
    ASSERT_NE(mainToolTipWindow, nullptr);
    const LONG_PTR style = GetWindowLongPtrW(mainToolTipWindow, GWL_STYLE);
    EXPECT_TRUE(style & TTS_BALLOON);
    EXPECT_TRUE(style & TTS_ALWAYSTIP);
    EXPECT_TRUE(style & TTS_NOPREFIX);
    EXPECT_TRUE(GetWindowLongPtrW(mainToolTipWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);

    const std::map<UINT, Tool> expected{
        {IDT_SETCLOCK_TIP,
         {GetDlgItem(mainWin(), IDM_SETCLOCK), RECT{0, 0, 20, 19},
          L"To Correct System Time: Clock setting waits for a valid fix from the receiver."}},
        {IDT_DATA_LED_TIP, {mainWin(), RECT{486, 358, 506, 378}, L"Data Transfer Signal"}},
        {IDT_SYNC_LED_TIP, {mainWin(), RECT{486, 459, 506, 479}, L"Protocol Synchronize Signal"}},
    };
    EXPECT_EQ(toolsOf(mainToolTipWindow), expected);
}

// Each satellite drawn on the sky view gets a plain tip over its marker; a satellite that
// leaves the table loses its tip at the next paint and a moved marker moves its tip, for
// every PRN: also SBAS numbers, 41 to 44 among them, which once landed among the main
// window's tools and kept their tips for good.
TEST(SatelliteToolTips, FollowTheMarkersAndLeaveWithTheirSatellite)
{
    const GsvSlot a = slot(5, 40, 90), b = slot(12, 10, 200), c = slot(33, 75, 300),
                  high = slot(45, 20, 45), sbas = slot(42, 30, 180), egnos = slot(123, 25, 150);
    paintSky({a, b, c, high, sbas, egnos});
    ASSERT_NE(satelliteToolTipWindow, nullptr);
    EXPECT_NE(satelliteToolTipWindow, mainToolTipWindow);
    EXPECT_FALSE(GetWindowLongPtrW(satelliteToolTipWindow, GWL_STYLE) & TTS_BALLOON);
    const auto tool = [](const GsvSlot& s) {
        return std::make_pair(static_cast<UINT>(IDT_SATELLITE_FIRST + s.prn), markerTool(s));
    };
    EXPECT_EQ(
        toolsOf(satelliteToolTipWindow),
        (std::map<UINT, Tool>{tool(a), tool(b), tool(c), tool(high), tool(sbas), tool(egnos)}));
    EXPECT_EQ(toolsOf(mainToolTipWindow).count(IDT_SATELLITE_FIRST + 42), 0u);

    // 12 has gone, 5 has moved.
    const GsvSlot aMoved = slot(5, 55, 120);
    paintSky({aMoved, c, high, sbas, egnos});
    EXPECT_EQ(toolsOf(satelliteToolTipWindow),
              (std::map<UINT, Tool>{tool(aMoved), tool(c), tool(high), tool(sbas), tool(egnos)}));

    // Nothing is left when the table empties.
    paintSky({});
    EXPECT_EQ(toolsOf(satelliteToolTipWindow), (std::map<UINT, Tool>{}));
}

// Pruning removes every stale tool, also runs of neighbours (each removal moves the later
// tools down), and leaves tools outside the satellite range alone.
TEST(SatelliteToolTips, PruningVisitsEveryTool)
{
    HWND owner = trackingView;
    for (UINT prn = 1; prn <= 9; ++prn)
        setToolTip(owner, RECT{0, 0, 10, 10}, L"stale", IDT_SATELLITE_FIRST + prn);
    setToolTip(owner, RECT{0, 0, 10, 10}, L"kept", IDT_SATELLITE_FIRST + 4);
    setToolTip(owner, RECT{0, 0, 10, 10}, L"outside", 39000);
    dashboard.satellites = GsvData{};
    dashboard.satellites.satellitesInView = 1;
    dashboard.satellites.slots[0].prn = 4;
    pruneSatelliteToolTips();
    std::map<UINT, Tool> left = toolsOf(satelliteToolTipWindow);
    EXPECT_EQ(left,
              (std::map<UINT, Tool>{{IDT_SATELLITE_FIRST + 4, {owner, RECT{0, 0, 10, 10}, L"kept"}},
                                    {39000, {owner, RECT{0, 0, 10, 10}, L"outside"}}}));
    // Only the first satellitesInView slots count, never more than 12.
    dashboard.satellites.satellitesInView = 0;
    pruneSatelliteToolTips();
    left = toolsOf(satelliteToolTipWindow);
    EXPECT_EQ(left.count(IDT_SATELLITE_FIRST + 4), 0u);
    EXPECT_EQ(left.count(39000), 1u);
}

// setToolTip adds a tool once and afterwards only brings text and rectangle up to date.
TEST(SatelliteToolTips, SetToolTipAddsOnceThenUpdatesTextAndRectangle)
{
    HWND owner = trackingView;
    const UINT id = IDT_SATELLITE_FIRST + 30;
    setToolTip(owner, RECT{1, 2, 3, 4}, L"SV: 30", id);
    const int count =
        static_cast<int>(SendMessageW(satelliteToolTipWindow, TTM_GETTOOLCOUNT, 0, 0));
    struct Step {
        RECT rect;
        const wchar_t* text;
    };
    const Step steps[] = {
        {{1, 2, 3, 4}, L"SV: 30"},
        {{1, 2, 3, 4}, L"sv: 30"},  // case matters
        {{5, 2, 3, 4}, L"sv: 30"},
        {{5, 6, 7, 8}, L"SV: 30, Azimuth: 1"},
    };
    for (const Step& s : steps) {
        setToolTip(owner, s.rect, s.text, id);
        EXPECT_EQ(SendMessageW(satelliteToolTipWindow, TTM_GETTOOLCOUNT, 0, 0), count);
        EXPECT_EQ(toolsOf(satelliteToolTipWindow)[id], (Tool{owner, s.rect, s.text}));
    }
}

bool hasPendingPaint(HWND window)
{
    RECT r{};
    return GetUpdateRect(window, &r, FALSE) != FALSE;
}

// WM_SETCURSOR names the window under the cursor: a button (main or the log's pause
// button) becomes the hovered one, anything else clears it, and the buttons that gain or
// lose the hover are repainted.
TEST(HoverTracking, ButtonsUnderTheCursorBecomeHoveredAndRepaint)
{
    HWND help = GetDlgItem(mainWin(), IDM_HELP);
    HWND connect = GetDlgItem(mainWin(), IDM_CONNECT);
    HWND pause = GetDlgItem(signalView, IDC_LOG_PAUSE);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(pause, nullptr);
    ui_session::pumpFor(100);

    struct Step {
        HWND under;
        HWND hovered;
        const char* what;
    };
    const Step steps[] = {
        {help, help, "onto Help"},
        {help, help, "still on Help"},
        {connect, connect, "across to Connect"},
        {mainWin(), nullptr, "onto the skin background"},
        {trackingView, nullptr, "onto the sky view"},
        {pause, pause, "onto the pause button"},
        {GetDlgItem(signalView, IDC_SENTENCE_LOG), nullptr, "onto the sentence log"},
    };
    HWND previous = dashboard.hoveredButton;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (HWND w : {help, connect, pause})
            ValidateRect(w, nullptr);
        SendMessageW(mainWin(), WM_SETCURSOR, reinterpret_cast<WPARAM>(s.under),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(dashboard.hoveredButton, s.hovered);
        const bool changed = previous != s.hovered;
        if (previous) {
            EXPECT_EQ(hasPendingPaint(previous), changed);
        }
        if (s.hovered) {
            EXPECT_EQ(hasPendingPaint(s.hovered), changed);
        }
        previous = s.hovered;
    }
}

// What the screen shows of a button, compared with each frame of its bitmap: the index of
// the frame that matches exactly, or -1.
int shownFrame(HWND button, int bitmapId, int frames)
{
    RECT r{};
    GetWindowRect(button, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    PixelSurface shown(w, h);
    HDC screen = GetDC(nullptr);
    BitBlt(shown.dc(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    for (int frame = 0; frame < frames; ++frame) {
        BitmapImage image;
        if (loadBitmapFrame(bitmapId, frame, w, h, image) &&
            countDifferences(shown, 0, 0, image) == 0)
            return frame;
    }
    return -1;
}

// The cursor moving onto Help gives it its hovered frame on screen; moving onto the skin
// background gives it back its normal frame.
TEST(HoverTracking, HoveredButtonShowsItsHoverFrameOnScreen)
{
    HWND help = GetDlgItem(mainWin(), IDM_HELP);
    BitmapImage probe;
    if (!loadBitmapFrame(IDB_HELP_BUTTON, 0, 86, 24, probe))
        GTEST_SKIP() << "built without the skin bitmaps";
    const struct {
        HWND under;
        int frame;
    } steps[] = {{help, 1}, {mainWin(), 0}, {help, 1}, {trackingView, 0}};
    for (const auto& s : steps) {
        SendMessageW(mainWin(), WM_SETCURSOR, reinterpret_cast<WPARAM>(s.under),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        UpdateWindow(help);
        ui_session::pumpFor(100);
        EXPECT_EQ(shownFrame(help, IDB_HELP_BUTTON, 3), s.frame);
    }
}

}  // namespace
