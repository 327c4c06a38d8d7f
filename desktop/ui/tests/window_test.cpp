// The real main window in this process: decoder hooks, timers, the connection flows on
// virtual COM ports, the painted face, and a capture of a whole session.
// The port dialog and the PC clock are stood in for: no modal loop, no real clock change.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app_state.h"
#include "dashboard_geometry.h"
#include "dashboard_layout.h"
#include "dashboard_paint.h"
#include "drawing_objects.h"
#include "main_window.h"
#include "pelorin_app.h"
#include "clock_set.h"
#include "program_clock.h"
#include "receiver_connection.h"
#include "receiver_sources.h"
#include "resource_ids.h"
#include "tooltips.h"
#include "satellite_views.h"
#include "startup.h"
#include "ui_test_support.h"
#include "virtual_receiver.h"

namespace {

int setupDialogCalls = 0;
INT_PTR cancelSetupDialog(HWND)
{
    ++setupDialogCalls;
    return 1;
}

const SYSTEMTIME kFakePcUtc{2026, 6, 1, 15, 12, 0, 5, 250};

std::vector<SYSTEMTIME> clockSettings;
BOOL recordClockSetting(const SYSTEMTIME* local)
{
    clockSettings.push_back(*local);
    return TRUE;
}

// The program's time zone is its clock's (kLocalOffsetMinutes), whatever the machine's.
constexpr int kLocalOffsetMinutes = 90;
SYSTEMTIME localOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms)
{
    return systemTimeFrom(
        testClock().toLocal(CalendarTime{year, month, day, hour, minute, second, ms}));
}

bool sameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

int clockDialogsOpened = 0;
INT_PTR countClockDialog(HWND)
{
    ++clockDialogsOpened;
    return IDCANCEL;
}

PrivateWorkDirectory workDirectory;

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The window writes .\Pelorin.INI when it goes: keep that in a directory of our own.
        workDirectory.enter(L"window");

        initializeProgram(GetModuleHandleW(nullptr));
        useTestClock(kFakePcUtc, recordClockSetting);
        testClock().setLocalOffsetMinutes(kLocalOffsetMinutes);
        setupDialogRunner = cancelSetupDialog;
        clockSetDialogRunner = countClockDialog;
        ASSERT_NE(createMainWindow(GetModuleHandleW(nullptr)), nullptr);
        pumpMessages(500);
    }
    void TearDown() override
    {
        if (portIsOpen())
            disconnectReceiver();
        DestroyWindow(mainWindow);
        pumpMessages(100);
        workDirectory.leave();
    }
};

const auto* const programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

void feed(const std::string& text)
{
    decoder.feed(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    decoder.poll();
}

// Paints what is pending and marks every window valid, so that the next checks see only
// what the code under test invalidates.
void settlePaints()
{
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(20);
    ValidateRect(mainWindow, nullptr);
    ValidateRect(trackingView, nullptr);
    ValidateRect(signalView, nullptr);
}

bool isInvalid(HWND window, const PixelRect& area)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, region, FALSE);
    const bool invalid = PtInRegion(region, area.left, area.top) &&
                         PtInRegion(region, area.right - 1, area.bottom - 1);
    DeleteObject(region);
    return invalid;
}

bool viewInvalid(HWND view)
{
    RECT r;
    return GetUpdateRect(view, &r, FALSE) != FALSE;
}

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

std::wstring widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The log shows a sentence without its CR LF.
std::wstring logged(const std::string& sentence)
{
    std::string shown = sentence;
    while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\n'))
        shown.pop_back();
    return widen(shown);
}

void pressButton(int id)
{
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, id)));
}

const std::string kGgaFix =
    nmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kGgaNoFix = nmeaSentence("GPGGA,123520,4807.038,N,01131.000,E,0,00,,,M,,M,,");

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (portIsOpen())
            disconnectReceiver();
        setupDialogCalls = 0;
        clockSettings.clear();
        dashboard.logPaused = FALSE;
        // Each case starts as a fresh connection does: no date from the receiver yet.
        dashboard.readings.date = ReceiverDate{};
        settlePaints();
    }
};

// Every window of the program leads back to the one app; the names the code still uses
// are that app's members.
TEST_F(MainWindowTest, EveryWindowOfTheProgramLeadsToItsApp)
{
    PelorinApp* app = pelorinAppOf(mainWindow);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app, &theApp());
    EXPECT_EQ(&app->link.decoder, &decoder);
    EXPECT_EQ(&app->dashboard, &dashboard);
    EXPECT_EQ(&app->settings.port, &portSettings);
    EXPECT_EQ(app->views.main, mainWindow);
    EXPECT_EQ(&app->clock, &programClock);

    // A window it owns, such as a dialog: through the owner, not the parent.
    HWND owned = CreateWindowExW(0, L"STATIC", L"owned", WS_POPUP, 0, 0, 10, 10, mainWindow,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owned, nullptr);
    HWND ownedChild = CreateWindowExW(0, L"STATIC", L"in it", WS_CHILD, 0, 0, 5, 5, owned, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(ownedChild, nullptr);
    const struct {
        const char* what;
        HWND window;
    } ours[] = {
        {"main window", mainWindow},     {"tracking view", trackingView},
        {"signal view", signalView},     {"connect button", GetDlgItem(mainWindow, IDM_CONNECT)},
        {"sentence log", sentenceLog()}, {"main tips", mainToolTipWindow},
        {"owned popup", owned},          {"child of the owned popup", ownedChild},
    };
    for (const auto& c : ours) {
        ASSERT_NE(c.window, nullptr) << c.what;
        EXPECT_EQ(pelorinAppOf(c.window), app) << c.what;
    }

    // A top-level window that is not ours holds no app, whatever its user data says.
    HWND stranger = CreateWindowExW(0, L"STATIC", L"stranger", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(stranger, nullptr);
    SetWindowLongPtrW(stranger, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
    EXPECT_EQ(pelorinAppOf(stranger), nullptr);
    EXPECT_EQ(pelorinAppOf(nullptr), nullptr);
    EXPECT_EQ(pelorinAppOf(GetDesktopWindow()), nullptr);
    DestroyWindow(stranger);
    DestroyWindow(owned);
}

// Each hook copies its values into DashboardState and invalidates only its own areas.
TEST_F(MainWindowTest, HooksFillDashboardStateAndInvalidateTheirAreas)
{
    const int linesBefore = logCount();
    feed(kGgaFix);
    EXPECT_DOUBLE_EQ(dashboard.latitude, 4807.038);
    EXPECT_DOUBLE_EQ(dashboard.longitude, 1131.0);
    EXPECT_TRUE(dashboard.fixValid);
    EXPECT_TRUE(dashboard.timeValid);
    for (const PixelRect& area :
         {kLongitudeRect, kLatitudeRect, kDateRect, kTimeRect, kFixIndicatorRect})
        EXPECT_TRUE(isInvalid(mainWindow, area)) << area.left << "," << area.top;
    EXPECT_FALSE(isInvalid(mainWindow, kSpeedGaugeRect));
    EXPECT_FALSE(isInvalid(mainWindow, kCourseGaugeRect));
    EXPECT_FALSE(isInvalid(mainWindow, kBaudRateRect));

    settlePaints();
    feed(nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,048.7,K,A"));
    EXPECT_EQ(dashboard.speedKmh, 48u);
    EXPECT_TRUE(isInvalid(mainWindow, kSpeedGaugeRect));
    EXPECT_FALSE(isInvalid(mainWindow, kCourseGaugeRect));
    EXPECT_FALSE(isInvalid(mainWindow, kLatitudeRect));

    settlePaints();
    const std::string rmc =
        nmeaSentence("GPRMC,123521,A,4807.038,N,01131.000,E,022.4,275.9,230394,003.1,W");
    feed(rmc);
    EXPECT_EQ(dashboard.courseDeg, 275u);
    EXPECT_TRUE(isInvalid(mainWindow, kCourseGaugeRect));
    EXPECT_FALSE(isInvalid(mainWindow, kSpeedGaugeRect));

    // Every accepted line reached the log as received, without its line end.
    EXPECT_EQ(logCount(), linesBefore + 3);
    EXPECT_EQ(logLine(logCount() - 1), logged(rmc));

    // A fix quality of 0 clears the fix.
    feed(kGgaNoFix);
    EXPECT_FALSE(dashboard.fixValid);
}

// A GGA without a usable time (empty, or shorter than hhmmss) leaves the time readout and
// the set-clock command as they were; the first good one fills them, from the PC's date.
TEST_F(MainWindowTest, GgaTimeNeedsACompleteField)
{
    dashboard.timeValid = FALSE;
    const SYSTEMTIME before = dashboard.displayTime;
    pressButton(IDM_SETCLOCK);
    EXPECT_TRUE(clockSettings.empty()) << "no GGA time yet: the clock must not be set";

    setTestPcUtc(SYSTEMTIME{2026, 6, 1, 15, 12, 0, 5, 250});
    feed(nmeaSentence("GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_FALSE(dashboard.timeValid);
    EXPECT_TRUE(sameTime(dashboard.displayTime, before));
    EXPECT_DOUBLE_EQ(dashboard.latitude, 4807.038) << "the rest of the sentence is still taken";

    feed(nmeaSentence("GPGGA,1235,4808.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_FALSE(dashboard.timeValid);
    EXPECT_TRUE(sameTime(dashboard.displayTime, before));
    EXPECT_DOUBLE_EQ(dashboard.latitude, 4808.0);
    pressButton(IDM_SETCLOCK);
    EXPECT_TRUE(clockSettings.empty());

    feed(nmeaSentence("GPGGA,123519.75,4808.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_TRUE(dashboard.timeValid);
    const SYSTEMTIME expected = localOf(2026, 6, 15, 12, 35, 19, 250);
    EXPECT_TRUE(sameTime(dashboard.displayTime, expected));
    EXPECT_TRUE(dashboard.dateFromPc) << "the PC's date stands in, marked";

    // A GGA carries no date of the receiver's own: the clock set (with its preview) waits
    // for RMC or ZDA, so the button still sets nothing and opens nothing.
    pressButton(IDM_SETCLOCK);
    EXPECT_TRUE(clockSettings.empty());
    EXPECT_EQ(clockDialogsOpened, 0);
}

// Just before the PC's midnight the receiver is already in the next day (and year).
TEST_F(MainWindowTest, GgaAcrossMidnightTakesTheNearestDate)
{
    setTestPcUtc(SYSTEMTIME{2026, 12, 4, 31, 23, 59, 58, 0});
    feed(nmeaSentence("GPGGA,000002,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_TRUE(sameTime(dashboard.displayTime, localOf(2027, 1, 1, 0, 0, 2, 0)));
    EXPECT_TRUE(sameTime(dashboard.displayTime, SYSTEMTIME{2027, 1, 5, 1, 1, 30, 2, 0}))
        << "shown in the clock's time zone, 1 h 30 min ahead";

    setTestPcUtc(SYSTEMTIME{2027, 1, 5, 1, 0, 0, 3, 0});
    feed(nmeaSentence("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_TRUE(sameTime(dashboard.displayTime, localOf(2026, 12, 31, 23, 59, 59, 0)));
}

// A recording from 2015 shows 2015: once RMC (or ZDA) sent a date, the time stands on it and
// not on the PC's, across the receiver's midnight too, and the "PC" mark goes.
TEST_F(MainWindowTest, TheReceiversDateReplacesThePcs)
{
    setTestPcUtc(SYSTEMTIME{2027, 1, 0, 3, 12, 0, 0, 0});
    feed(nmeaSentence("GPGGA,235958,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_TRUE(dashboard.dateFromPc);
    EXPECT_TRUE(sameTime(dashboard.displayTime, localOf(2027, 1, 3, 23, 59, 58, 0)));

    settlePaints();
    feed(nmeaSentence("GPRMC,235958,A,4807.038,N,01131.000,E,022.4,275.9,300615,003.1,W"));
    EXPECT_FALSE(dashboard.dateFromPc);
    EXPECT_TRUE(sameTime(dashboard.utcDisplayTime, SYSTEMTIME{2015, 6, 2, 30, 23, 59, 58, 0}));
    EXPECT_TRUE(isInvalid(mainWindow, kDateRect));
    EXPECT_TRUE(isInvalid(mainWindow, kDateSourceRect));

    // The new day's GGA comes before its RMC.
    feed(nmeaSentence("GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_TRUE(sameTime(dashboard.utcDisplayTime, SYSTEMTIME{2015, 7, 3, 1, 0, 0, 0, 0}));
}

// The satellite views repaint when the satellites change, not for a repeated cycle.
TEST_F(MainWindowTest, IdenticalGsvCyclesRepaintTheViewsOnce)
{
    const std::string cycle = nmeaSentence("GPGSV,1,1,03,05,45,000,30,07,30,045,40,09,90,100,");
    feed(cycle);
    EXPECT_EQ(dashboard.satellites.satellitesInView, 3);
    EXPECT_TRUE(viewInvalid(trackingView));
    EXPECT_TRUE(viewInvalid(signalView));

    settlePaints();
    feed(cycle);
    EXPECT_FALSE(viewInvalid(trackingView));
    EXPECT_FALSE(viewInvalid(signalView));

    feed(nmeaSentence("GPGSV,1,1,03,05,45,000,30,07,30,045,41,09,90,100,"));
    EXPECT_TRUE(viewInvalid(trackingView));
    EXPECT_TRUE(viewInvalid(signalView));
}

// The log keeps the newest lines only; while paused, lines are dropped, not queued.
TEST_F(MainWindowTest, SentenceLogIsBoundedAndPauses)
{
    SendMessageW(sentenceLog(), LB_RESETCONTENT, 0, 0);
    // Line by line, as the 100 ms poll would take them: the receive ring holds 2 KB.
    for (int i = 0; i < kSentenceLogLimit + 5; ++i)
        feed(nmeaSentence("GPZDA,0000" + std::to_string(i % 60) + ",01,01,2026,00,00," +
                          std::to_string(i)));
    EXPECT_EQ(logCount(), kSentenceLogLimit);
    EXPECT_NE(logLine(0).find(L",5*"), std::wstring::npos) << "the five oldest lines were dropped";
    EXPECT_EQ(SendMessageW(sentenceLog(), LB_GETCURSEL, 0, 0), kSentenceLogLimit - 1)
        << "the newest is selected";

    SendMessageW(signalView, WM_COMMAND, MAKEWPARAM(IDC_LOG_PAUSE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(signalView, IDC_LOG_PAUSE)));
    ASSERT_TRUE(dashboard.logPaused);
    const std::wstring last = logLine(logCount() - 1);
    feed(kGgaFix);
    EXPECT_EQ(logLine(logCount() - 1), last);

    SendMessageW(signalView, WM_COMMAND, MAKEWPARAM(IDC_LOG_PAUSE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(signalView, IDC_LOG_PAUSE)));
    EXPECT_FALSE(dashboard.logPaused);
    feed(kGgaFix);
    EXPECT_EQ(logLine(logCount() - 1), logged(kGgaFix));
}

struct Frame {
    int bitmap, frame, x, y, w, h;
};

int frameDifferences(const PixelSurface& surface, const Frame& f)
{
    BitmapImage image;
    if (!loadBitmapFrame(f.bitmap, f.frame, f.w, f.h, image))
        return -1;
    return countDifferences(surface, f.x, f.y, image);
}

// The face as the lamps, the fix indicator and the needles put it: LED and indicator
// frames copied whole from their bitmaps, needle tips on the dial marks.
TEST_F(MainWindowTest, PaintedFaceShowsTheStateFrames)
{
    ASSERT_FALSE(portIsOpen());
    dashboard.dataActive = TRUE;
    dashboard.fixValid = TRUE;
    dashboard.speedKmh = 0;
    dashboard.courseDeg = 90;
    PixelSurface face(kMainWidth, kMainHeight);
    paintDashboard(face.dc());

    const Frame lit[] = {
        {IDB_RED_LED, 1, 486, 358, 20, 20},        // Data LED lit
        {IDB_GREEN_LED, 0, 486, 409, 20, 20},      // COM LED dark: port closed
        {IDB_GREEN_LED, 0, 486, 459, 20, 20},      // Baud Rate lamp dark: port closed
        {IDB_FIX_INDICATOR, 0, 258, 335, 13, 26},  // closed port: dark even with a fix
    };
    for (const Frame& f : lit)
        EXPECT_EQ(frameDifferences(face, f), 0) << "bitmap " << f.bitmap << " frame " << f.frame;

    const COLORREF needle = RGB(255, 128, 128);
    EXPECT_EQ(face.pixel(74, 455), needle) << "speed 0 tip";
    EXPECT_EQ(face.pixel(435, 438), needle) << "course 90 tip";

    dashboard.dataActive = FALSE;
    dashboard.speedKmh = 210;
    dashboard.courseDeg = 0;
    paintDashboard(face.dc());
    EXPECT_EQ(frameDifferences(face, {IDB_RED_LED, 0, 486, 358, 20, 20}), 0) << "Data LED dark";
    EXPECT_EQ(face.pixel(205, 455), needle) << "speed 210 tip";
    EXPECT_EQ(face.pixel(368, 370), needle) << "course 0 tip";
}

// A marker is centred on its sky position; slots with PRN 0 and those past 12 are skipped.
// A keyed picture drawn through its mask is what TransparentBlt draws, pixel for pixel,
// on any background, also cut at the surface's edge; and a paint of one part of a face
// (a clip box) draws that part as a whole paint does.
TEST_F(MainWindowTest, KeyedPicturesAndPartialPaintsMatchWholeOnes)
{
    auto patterned = [](PixelSurface& s) {
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                SetPixel(s.dc(), x, y, RGB((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    };
    for (int id : {IDB_MARKER_USED, IDB_MARKER_TRACKED, IDB_MARKER_IN_VIEW}) {
        // The program's own copy stays selected in its DC: the reference draws from another.
        HBITMAP marker = skinBitmap(id);
        HBITMAP copy = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
        ASSERT_NE(marker, nullptr);
        ASSERT_NE(copy, nullptr);
        PixelSurface masked(70, 40), reference(70, 40);
        patterned(masked);
        patterned(reference);
        for (const POINT at : {POINT{10, 8}, POINT{50, 25}, POINT{-15, -5}}) {
            drawBitmapKeyed(masked.dc(), marker, at.x, at.y, kSkyMarkerWidth, kSkyMarkerHeight, 0,
                            0, RGB(0, 0, 0));
            HDC source = CreateCompatibleDC(reference.dc());
            HGDIOBJ old = SelectObject(source, copy);
            TransparentBlt(reference.dc(), at.x, at.y, kSkyMarkerWidth, kSkyMarkerHeight, source, 0,
                           0, kSkyMarkerWidth, kSkyMarkerHeight, RGB(0, 0, 0));
            SelectObject(source, old);
            DeleteDC(source);
        }
        int differ = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 70; ++x)
                differ += masked.pixel(x, y) != reference.pixel(x, y);
        EXPECT_EQ(differ, 0) << "marker " << id;
        DeleteObject(copy);
    }

    PixelSurface whole(kMainWidth, kMainHeight), part(kMainWidth, kMainHeight);
    paintDashboard(whole.dc());
    part.fill(RGB(1, 2, 3));
    const RECT gauges{300, 420, 620, 590};
    HRGN clip = CreateRectRgnIndirect(&gauges);
    SelectClipRgn(part.dc(), clip);
    paintDashboard(part.dc());
    SelectClipRgn(part.dc(), nullptr);
    DeleteObject(clip);
    int inside = 0, outside = 0;
    for (int y = 0; y < kMainHeight; y += 3)
        for (int x = 0; x < kMainWidth; x += 3) {
            const POINT p{x, y};
            if (PtInRect(&gauges, p))
                inside += part.pixel(x, y) != whole.pixel(x, y);
            else
                outside += part.pixel(x, y) != RGB(1, 2, 3);
        }
    EXPECT_EQ(inside, 0) << "the part differs from the whole face";
    EXPECT_EQ(outside, 0) << "a partial paint drew outside its part";
}

TEST_F(MainWindowTest, SkyMarkersAreCentredOnTheirPositions)
{
    GsvData gsv{};
    gsv.totalMessages = 1;
    gsv.messageNumber = 1;
    gsv.satellitesInView = 1;
    gsv.slots[0] = GsvSlot{45, 40, 12, 180, SatelliteStatusUsed};
    const GsvData saved = dashboard.satellites;
    dashboard.satellites = gsv;

    PixelSurface bare(398, 265);
    PixelSurface sky(398, 265);
    dashboard.satellites.satellitesInView = 0;
    paintTrackingView(bare.dc());
    dashboard.satellites.satellitesInView = 1;
    paintTrackingView(sky.dc());
    dashboard.satellites = saved;

    BitmapImage marker;
    ASSERT_TRUE(loadBitmapFrame(IDB_MARKER_USED, 0, kSkyMarkerWidth, kSkyMarkerHeight, marker));
    const PixelPoint centre = skyPosition(45, 180);
    ASSERT_EQ(centre, (PixelPoint{202, 138}));
    // Outside the PRN label, every non-key pixel of the marker lands on the view.
    int checked = 0, wrong = 0;
    for (int y = 0; y < marker.height; ++y) {
        for (int x = 0; x < marker.width; ++x) {
            const int vx = centre.x - 20 + x, vy = centre.y - 12 + y;
            const bool inLabel =
                vx >= centre.x - 8 && vx < centre.x + 8 && vy >= centre.y - 9 && vy < centre.y + 7;
            if (inLabel)
                continue;
            ++checked;
            const COLORREF expected =
                marker.at(x, y) == RGB(0, 0, 0) ? bare.pixel(vx, vy) : marker.at(x, y);
            if (sky.pixel(vx, vy) != expected)
                ++wrong;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0);
}

int drawnButtonFrame(int id, UINT itemState, int bitmapId, int width, int height, int frames)
{
    PixelSurface surface(width, height);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = itemState;
    item.hwndItem = GetDlgItem(id == IDC_LOG_PAUSE ? signalView : mainWindow, id);
    item.hDC = surface.dc();
    item.rcItem = RECT{0, 0, width, height};
    if (id == IDC_LOG_PAUSE)
        SendMessageW(signalView, WM_DRAWITEM, static_cast<WPARAM>(id),
                     reinterpret_cast<LPARAM>(&item));
    else
        SendMessageW(mainWindow, WM_DRAWITEM, static_cast<WPARAM>(id),
                     reinterpret_cast<LPARAM>(&item));
    for (int frame = 0; frame < frames; ++frame) {
        BitmapImage image;
        if (loadBitmapFrame(bitmapId, frame, width, height, image) &&
            countDifferences(surface, 0, 0, image) == 0)
            return frame;
    }
    return -1;
}

// Buttons show frame 0 normal, 1 hovered, 2 pressed; Connect stays pressed while the port
// is open and its latch carries the pressed look over one more repaint; set-clock shows
// nothing but frame 0 until the clock gate opens.
TEST_F(MainWindowTest, ButtonFramesFollowHoverPressAndState)
{
    HWND help = GetDlgItem(mainWindow, IDM_HELP);
    dashboard.hoveredButton = nullptr;
    EXPECT_EQ(drawnButtonFrame(IDM_HELP, 0, IDB_HELP_BUTTON, 86, 24, 3), 0);
    EXPECT_EQ(drawnButtonFrame(IDM_HELP, ODS_SELECTED, IDB_HELP_BUTTON, 86, 24, 3), 2);
    dashboard.hoveredButton = help;
    EXPECT_EQ(drawnButtonFrame(IDM_HELP, 0, IDB_HELP_BUTTON, 86, 24, 3), 1);
    EXPECT_EQ(drawnButtonFrame(IDM_HELP, ODS_SELECTED, IDB_HELP_BUTTON, 86, 24, 3), 2);
    dashboard.hoveredButton = nullptr;

    ASSERT_FALSE(portIsOpen());
    dashboard.connectLatch = FALSE;
    EXPECT_EQ(drawnButtonFrame(IDM_CONNECT, ODS_SELECTED, IDB_CONNECT_BUTTON, 86, 24, 3), 2);
    EXPECT_TRUE(dashboard.connectLatch) << "a press sets the latch";
    EXPECT_EQ(drawnButtonFrame(IDM_CONNECT, 0, IDB_CONNECT_BUTTON, 86, 24, 3), 2)
        << "the latch repaint";
    EXPECT_FALSE(dashboard.connectLatch);
    EXPECT_EQ(drawnButtonFrame(IDM_CONNECT, 0, IDB_CONNECT_BUTTON, 86, 24, 3), 0);

    // The set-clock button is greyed until the clock gate opens: a fix with enough
    // satellites and a date from the receiver.
    forgetClockFacts();
    HWND setClock = GetDlgItem(mainWindow, IDM_SETCLOCK);
    dashboard.hoveredButton = setClock;
    EXPECT_EQ(drawnButtonFrame(IDM_SETCLOCK, ODS_SELECTED, IDB_SETCLOCK_BUTTON, 20, 19, 3), 0);
    EXPECT_EQ(drawnButtonFrame(IDM_SETCLOCK, 0, IDB_SETCLOCK_BUTTON, 20, 19, 3), 0);
    SYSTEMTIME today;
    GetSystemTime(&today);
    char date[8];
    std::snprintf(date, sizeof date, "%02u%02u%02u", today.wDay, today.wMonth, today.wYear % 100);
    const std::string fix =
        nmeaSentence("GPGGA,080000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
        nmeaSentence(std::string("GPRMC,080000.00,A,4807.038,N,01131.000,E,022.4,084.4,") + date +
                     ",003.1,W");
    decoder.feed(reinterpret_cast<const uint8_t*>(fix.data()), static_cast<uint32_t>(fix.size()));
    decoder.poll();
    ASSERT_EQ(currentClockGate(), ClockGate::Open);
    EXPECT_EQ(drawnButtonFrame(IDM_SETCLOCK, 0, IDB_SETCLOCK_BUTTON, 20, 19, 3), 1);
    EXPECT_EQ(drawnButtonFrame(IDM_SETCLOCK, ODS_SELECTED, IDB_SETCLOCK_BUTTON, 20, 19, 3), 2);
    forgetClockFacts();
    dashboard.hoveredButton = nullptr;
}

// The pause button: 0/1/2 while running, 2/3 while paused.
TEST_F(MainWindowTest, PauseButtonFrames)
{
    HWND pause = GetDlgItem(signalView, IDC_LOG_PAUSE);
    struct Case {
        BOOL paused;
        bool hovered;
        UINT state;
        int frame;
    };
    const Case cases[] = {
        {FALSE, false, 0, 0},
        {FALSE, true, 0, 1},
        {FALSE, true, ODS_SELECTED, 2},
        {FALSE, false, ODS_SELECTED, 2},
        {TRUE, false, 0, 2},
        {TRUE, true, 0, 3},
        {TRUE, true, ODS_SELECTED, 3},
    };
    for (const Case& c : cases) {
        dashboard.logPaused = c.paused;
        dashboard.hoveredButton = c.hovered ? pause : nullptr;
        EXPECT_EQ(drawnButtonFrame(IDC_LOG_PAUSE, c.state, IDB_PAUSE_BUTTON, 17, 16, 4), c.frame)
            << "paused " << c.paused << " hovered " << c.hovered << " state " << c.state;
    }
    dashboard.logPaused = FALSE;
    dashboard.hoveredButton = nullptr;
}

// Bars stand on their label boxes and grow with the SNR; PRN 0 slots and anything past
// the twelfth slot are not drawn.
TEST_F(MainWindowTest, SignalBarsStandOnTheirLabels)
{
    const GsvData saved = dashboard.satellites;
    GsvData gsv{};
    gsv.satellitesInView = 14;  // more than the table holds
    for (int i = 0; i < kGsvSlotCount; ++i)
        gsv.slots[i] = GsvSlot{30, static_cast<int8_t>(10 + 4 * i), static_cast<uint16_t>(i + 1),
                               90, SatelliteStatusUsed};
    gsv.slots[1].snr = 25;
    gsv.slots[2].snr = 99;
    gsv.slots[3].prn = 0;  // an empty slot
    gsv.slots[4].snr = 0;
    gsv.slots[5].status = SatelliteStatusTracked;

    PixelSurface bare(402, 265), bars(402, 265);
    dashboard.satellites = GsvData{};
    paintSignalView(bare.dc());
    dashboard.satellites = gsv;
    paintSignalView(bars.dc());
    dashboard.satellites = saved;

    BitmapImage used, tracked;
    ASSERT_TRUE(loadBitmapFrame(IDB_BAR_USED, 0, 24, 74, used));
    ASSERT_TRUE(loadBitmapFrame(IDB_BAR_TRACKED, 0, 24, 74, tracked));
    auto barMatches = [&](int slot, const BitmapImage& bar, int h) {
        const int left = signalLabelLeft(slot);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 24; ++x)
                if (bars.pixel(left + x, 233 - h + y) != bar.at(x, 74 - h + y))
                    return false;
        // Above the bar the background is untouched.
        for (int x = 0; x < 24; ++x)
            if (h < 74 && bars.pixel(left + x, 233 - h - 1) != bare.pixel(left + x, 233 - h - 1))
                return false;
        return true;
    };
    EXPECT_TRUE(barMatches(0, used, signalBarHeight(10)));
    EXPECT_TRUE(barMatches(1, used, 37)) << "SNR 25";
    EXPECT_TRUE(barMatches(2, used, 74)) << "SNR 99 fills the bar";
    EXPECT_TRUE(barMatches(5, tracked, signalBarHeight(30)));
    EXPECT_TRUE(barMatches(11, used, signalBarHeight(54)));

    auto columnUntouched = [&](int slot, int top, int bottom) {
        const int left = signalLabelLeft(slot);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 24; ++x)
                if (bars.pixel(left + x, y) != bare.pixel(left + x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(columnUntouched(3, 159, 250)) << "PRN 0: neither bar nor label";
    EXPECT_TRUE(columnUntouched(4, 159, 233)) << "SNR 0: no bar";
    EXPECT_FALSE(columnUntouched(4, 233, 250)) << "SNR 0: the label is still drawn";
}

// Connect to a receiver that talks: the COM and Data lamps light, the watch stays quiet,
// the Data LED goes dark a second after the last chunk; Connect again disconnects.
TEST_F(MainWindowTest, ConnectToATalkingReceiver)
{
    ASSERT_GE(VirtualReceiver::portCount(), 1) << "run under ptybridge";
    VirtualReceiver device(1);
    ASSERT_TRUE(device.ok());
    lstrcpynW(portSettings.portName, device.comName().c_str(), kPortNameLength);
    portSettings.baudRate = 4800;
    baudAuto = false;

    pressButton(IDM_CONNECT);
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(device.lineBaud(), 4800u);

    // Six seconds of a 5 Hz stream: past the 5 s watch.
    DWORD lastSend = 0;
    const DWORD start = GetTickCount();
    bool sawDataLamp = false;
    while (GetTickCount() - start < 6000) {
        device.send(kGgaFix);
        lastSend = GetTickCount();
        pumpMessages(200);
        sawDataLamp = sawDataLamp || dashboard.dataActive;
    }
    EXPECT_TRUE(sawDataLamp);
    EXPECT_TRUE(dashboard.protocolSynced);
    EXPECT_EQ(setupDialogCalls, 0) << "the watch must stay quiet";
    EXPECT_TRUE(portIsOpen());
    EXPECT_TRUE(dashboard.fixValid);

    PixelSurface face(kMainWidth, kMainHeight);
    paintDashboard(face.dc());
    EXPECT_EQ(frameDifferences(face, {IDB_GREEN_LED, 1, 486, 409, 20, 20}), 0) << "COM LED lit";
    EXPECT_EQ(frameDifferences(face, {IDB_FIX_INDICATOR, 1, 258, 335, 13, 26}), 0) << "green fix";

    device.send(kGgaNoFix);
    lastSend = GetTickCount();
    ASSERT_TRUE(pumpUntil([] { return !dashboard.fixValid; }, 2000));
    paintDashboard(face.dc());
    EXPECT_EQ(frameDifferences(face, {IDB_FIX_INDICATOR, 3, 258, 335, 13, 26}), 0) << "red: no fix";

    // The Data LED: still lit shortly after the last chunk, dark about a second later.
    pumpUntil([&] { return GetTickCount() - lastSend >= 500; }, 1000);
    if (GetTickCount() - lastSend < 800) {
        EXPECT_TRUE(dashboard.dataActive) << "dark too early";
    }
    ASSERT_TRUE(pumpUntil([] { return !dashboard.dataActive; }, 2500));
    EXPECT_GE(GetTickCount() - lastSend, 900u);

    pressButton(IDM_CONNECT);
    EXPECT_FALSE(portIsOpen());
    EXPECT_FALSE(dashboard.fixValid);
    EXPECT_FALSE(dashboard.protocolSynced);
    paintDashboard(face.dc());
    EXPECT_EQ(frameDifferences(face, {IDB_GREEN_LED, 0, 486, 409, 20, 20}), 0) << "COM LED dark";
    EXPECT_EQ(frameDifferences(face, {IDB_FIX_INDICATOR, 0, 258, 335, 13, 26}), 0)
        << "fix indicator dark";
}

// A port that never delivers a line is closed by the 5 s watch, which asks for settings.
TEST_F(MainWindowTest, SilentPortIsClosedByTheWatch)
{
    ASSERT_GE(VirtualReceiver::portCount(), 2) << "run under ptybridge --ports 2";
    VirtualReceiver device(2);
    ASSERT_TRUE(device.ok());
    lstrcpynW(portSettings.portName, device.comName().c_str(), kPortNameLength);

    pressButton(IDM_CONNECT);
    ASSERT_TRUE(portIsOpen());
    pumpMessages(4000);
    EXPECT_TRUE(portIsOpen()) << "still within the watch";
    EXPECT_EQ(setupDialogCalls, 0);
    ASSERT_TRUE(pumpUntil([] { return setupDialogCalls > 0; }, 3000));
    EXPECT_EQ(setupDialogCalls, 1);
    EXPECT_FALSE(portIsOpen()) << "Cancel leaves the program disconnected";
}

// A port that cannot be opened brings up the dialog once; after Cancel, nothing is open.
TEST_F(MainWindowTest, MissingPortAsksForSettingsOnce)
{
    lstrcpynW(portSettings.portName, L"COM199", kPortNameLength);
    pressButton(IDM_CONNECT);
    EXPECT_EQ(setupDialogCalls, 1);
    EXPECT_FALSE(portIsOpen());
    disconnectReceiver();
}

std::wstring portChosenInDialog;
INT_PTR acceptSetupDialog(HWND)
{
    ++setupDialogCalls;
    lstrcpynW(portSettings.portName, portChosenInDialog.c_str(), kPortNameLength);
    return 0;
}

// OK in the dialog opens once more with the settings as they now stand.
TEST_F(MainWindowTest, MissingPortThenOkConnectsWithTheChosenPort)
{
    ASSERT_GE(VirtualReceiver::portCount(), 2) << "run under ptybridge --ports 2";
    VirtualReceiver device(2);
    portChosenInDialog = device.comName();
    lstrcpynW(portSettings.portName, L"COM198", kPortNameLength);
    setupDialogRunner = acceptSetupDialog;
    pressButton(IDM_CONNECT);
    setupDialogRunner = cancelSetupDialog;
    EXPECT_EQ(setupDialogCalls, 1);
    EXPECT_TRUE(portIsOpen());
    EXPECT_EQ(std::wstring(portSettings.portName), device.comName());
    disconnectReceiver();
}

// A scripted receiver session, captured for people to look at.
TEST_F(MainWindowTest, SessionScreenshot)
{
    // Connected, so the lamps and the Connect button show a live session.
    ASSERT_GE(VirtualReceiver::portCount(), 1) << "run under ptybridge";
    VirtualReceiver device(1);
    lstrcpynW(portSettings.portName, device.comName().c_str(), kPortNameLength);
    portSettings.baudRate = 9600;
    baudAuto = false;
    pressButton(IDM_CONNECT);
    EXPECT_TRUE(portIsOpen());
    setTestPcUtc(SYSTEMTIME{2026, 12, 4, 24, 9, 41, 0, 0});
    const char* session[] = {
        "GPGGA,094127,2503.1234,N,12130.5000,E,1,07,1.1,38.2,M,15.1,M,,",
        "GPGSA,A,3,05,07,09,13,17,24,28,,,,,,2.1,1.1,1.8",
        "GPGSV,3,1,11,05,65,045,47,07,30,120,42,09,12,200,35,13,50,300,44",
        "GPGSV,3,2,11,17,25,330,38,24,80,010,49,28,05,090,21,30,15,240,18",
        "GPGSV,3,3,11,02,40,160,00,11,03,280,00,19,55,210,31",
        "GPRMC,094127,A,2503.1234,N,12130.5000,E,26.3,75.4,241226,,",
        "GPVTG,75.4,T,,M,26.3,N,48.7,K,A",
    };
    for (const char* body : session)
        feed(nmeaSentence(body));
    dashboard.dataActive = TRUE;
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(1000);

    CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
    const std::wstring path = windowsPathOf(PELORIN_ARTIFACT_DIR "/pelorin.bmp");
    EXPECT_TRUE(saveWindowCapture(mainWindow, path));
    dashboard.dataActive = FALSE;
    disconnectReceiver();
}

}  // namespace

// The COM Port readout's box holds a few characters: the port's number, or what the source
// is, never a fragment of a host name or file name.
TEST(PortReadout, ShowsThePortNumberOrTheKindOfSource)
{
    struct Case {
        ReceiverSourceKind kind;
        const wchar_t* port;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {ReceiverSourceKind::SerialPort, L"COM1", L"1"},
        {ReceiverSourceKind::SerialPort, L"COM12", L"12"},
        {ReceiverSourceKind::Network, L"COM3", L"TCP"},
        {ReceiverSourceKind::Recording, L"COM3", L"FILE"},
    };
    for (const Case& c : cases) {
        wchar_t port[kPortNameLength];
        lstrcpynW(port, c.port, kPortNameLength);
        EXPECT_EQ(std::wstring(portReadoutText(c.kind, port, kPortNameLength)), c.shown)
            << static_cast<int>(c.kind);
    }
    // A network receiver has no line rate: the Baud Rate box shows none rather than the
    // serial port's; a file keeps the rate that paces a raw capture.
    const struct {
        ReceiverSourceKind kind;
        const char* shown;
    } rates[] = {
        {ReceiverSourceKind::SerialPort, "4800"},
        {ReceiverSourceKind::Network, "-"},
        {ReceiverSourceKind::Recording, "4800"},
    };
    for (const auto& r : rates) {
        char text[32];
        baudReadoutText(r.kind, 4800, text, sizeof text);
        EXPECT_STREQ(text, r.shown) << static_cast<int>(r.kind);
    }
}

namespace {

// A loopback port where nothing listens: it was bound a moment ago and closed.
uint16_t refusingPort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    WSACleanup();
    return ntohs(address.sin_port);
}

std::wstring statusTip()
{
    wchar_t text[200] = L"";
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = mainWindow;
    info.uId = IDT_STATUS_TIP;
    info.lpszText = text;
    SendMessageW(mainToolTipWindow, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

}  // namespace

// A network receiver that refuses says so: the status box in a few words instead of
// "receiver silent", its tooltip in full with the host and port.
TEST_F(MainWindowTest, ARefusedNetworkReceiverSaysWhy)
{
    const uint16_t port = refusingPort();
    resetSourceSettings();
    sourceSettings.kind = ReceiverSourceKind::Network;
    lstrcpynW(sourceSettings.networkHost, L"127.0.0.1", kNetworkHostLength);
    sourceSettings.networkPort = port;
    ASSERT_TRUE(openOtherSource(mainWindow));
    wchar_t words[64] = L"";
    EXPECT_TRUE(pumpUntil(
        [&] {
            return networkSourceTrouble(words, 64) &&
                   std::wstring(words) == L"cannot connect: connection refused";
        },
        8000))
        << std::string(words, words + wcslen(words));
    const std::wstring where = L"Cannot connect to 127.0.0.1:" + std::to_wstring(port);
    EXPECT_TRUE(pumpUntil([&] { return statusTip().rfind(where, 0) == 0; }, 3000))
        << std::string(statusTip().begin(), statusTip().end());
    closeOtherSource();
    resetSourceSettings();
    EXPECT_FALSE(networkSourceTrouble(words, 64));
}
