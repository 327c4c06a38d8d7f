// The real main window against a receiver on a virtual COM port: a multi-constellation
// epoch fills every readout and both satellite views, a receiver that falls silent greys
// the values and says so, and a disconnect leaves only greyed "last known" values with the
// lamps dark. The dashboard's clock is the test's own; each state is captured as a BMP.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "app_state.h"
#include "dashboard_hooks.h"
#include "dashboard_layout.h"
#include "dashboard_paint.h"
#include "main_window.h"
#include "program_clock.h"
#include "receiver_connection.h"
#include "resource_ids.h"
#include "satellite_views.h"
#include "startup.h"
#include "tooltips.h"
#include "ui_test_support.h"
#include "virtual_receiver.h"

namespace {

const SYSTEMTIME kFakeUtc{2026, 12, 4, 24, 8, 35, 0, 0};
BOOL refuseClockSetting(const SYSTEMTIME*)
{
    return FALSE;
}
int setupDialogCalls = 0;
INT_PTR cancelSetupDialog(HWND)
{
    ++setupDialogCalls;
    return 1;
}

PrivateWorkDirectory workDirectory;

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        workDirectory.enter(L"state");
        initializeProgram(GetModuleHandleW(nullptr));
        useTestClock(kFakeUtc, refuseClockSetting);
        setupDialogRunner = cancelSetupDialog;
        holdProgramTicks(1000000);
        ASSERT_NE(createMainWindow(GetModuleHandleW(nullptr)), nullptr);
        pumpMessages(300);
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

// One second of a u-blox M8-style receiver: GN position sentences, a GSA per system, GPS
// and GLONASS GSV groups.
std::string epoch(int second)
{
    char time[16];
    std::snprintf(time, sizeof time, "0835%02d.00", second % 60);
    const std::string t = time;
    return nmeaSentence("GNRMC," + t + ",A,4717.11437,N,00833.91522,E,12.3,77.52,241226,,,A") +
           nmeaSentence("GNVTG,77.52,T,,M,12.3,N,22.8,K,A") +
           nmeaSentence("GNGGA," + t + ",4717.11437,N,00833.91522,E,1,07,0.8,499.6,M,48.0,M,,") +
           nmeaSentence("GNGSA,A,3,05,07,13,30,,,,,,,,,1.5,0.8,1.2") +
           nmeaSentence("GNGSA,A,3,65,66,81,,,,,,,,,,1.5,0.8,1.2") +
           nmeaSentence("GPGSV,2,1,05,05,40,090,41,07,20,120,35,13,60,300,38,30,10,010,30") +
           nmeaSentence("GPGSV,2,2,05,09,05,200,") +
           nmeaSentence("GLGSV,1,1,04,65,45,045,36,66,30,150,32,81,70,250,40,82,15,330,");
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

// Yellow text is a live readout on the dark glass; greyed text has none.
int livePixels(const PixelSurface& face, const PixelRect& area)
{
    int live = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = face.pixel(x, y);
            if (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 90)
                ++live;
        }
    return live;
}

// The frame of `bitmapId` the Connect button's paint matches, or -1.
int connectButtonFrame(int bitmapId)
{
    PixelSurface surface(86, 24);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDM_CONNECT;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetDlgItem(mainWindow, IDM_CONNECT);
    item.hDC = surface.dc();
    item.rcItem = RECT{0, 0, 86, 24};
    SendMessageW(mainWindow, WM_DRAWITEM, IDM_CONNECT, reinterpret_cast<LPARAM>(&item));
    for (int frame = 0; frame < 3; ++frame) {
        BitmapImage image;
        if (loadBitmapFrame(bitmapId, frame, 86, 24, image) &&
            countDifferences(surface, 0, 0, image) == 0)
            return frame;
    }
    return -1;
}

std::string statusText()
{
    char text[64];
    formatReceiverStatus(dashboard.readings, programClock.ticks32(), text, sizeof text);
    return text;
}

void capture(const char* name)
{
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(300);
    CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
    const std::string path = std::string(PELORIN_ARTIFACT_DIR) + "/" + name;
    EXPECT_TRUE(saveWindowCapture(mainWindow, windowsPathOf(path.c_str()))) << name;
}

// Texts of a tooltip window's tools.
std::wstring allTips(HWND tips)
{
    std::wstring all;
    const int count = static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = L"";
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.lpszText = text;
        if (SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&info)))
            all += std::wstring(text) + L"\n";
    }
    return all;
}

// The session the three states follow one another in: connected with a multi-GNSS
// receiver, the receiver falling silent, the port closed.
TEST(DashboardState, ConnectedSilentAndDisconnected)
{
    ASSERT_GE(VirtualReceiver::portCount(), 1) << "run under ptybridge";
    VirtualReceiver device(1);
    ASSERT_TRUE(device.ok());
    lstrcpynW(portSettings.portName, device.comName().c_str(), kPortNameLength);
    portSettings.baudRate = 9600;
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_CONNECT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_CONNECT)));
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(statusText(), "waiting for data");
    dashboard.connectLatch = FALSE;
    EXPECT_EQ(connectButtonFrame(IDB_DISCONNECT_BUTTON), 0)
        << "connected: the button says Disconnect";

    // Three epochs, one a second on the dashboard's clock.
    for (int second = 0; second < 3; ++second) {
        device.send(epoch(second));
        const uint32_t before = dashboard.readings.position.at;
        pumpUntil(
            [&] {
                return dashboard.readings.position.known &&
                       (second == 0 || dashboard.readings.position.at != before);
            },
            3000);
        advanceProgramTicks(1000);
    }
    // The last epoch ends with the next one's first sentence.
    device.send(nmeaSentence("GNRMC,083503.00,A,4717.11437,N,00833.91522,E,12.3,77.52,241226,,,A"));
    ASSERT_TRUE(pumpUntil([] { return dashboard.readings.sky.satelliteCount == 9; }, 3000));
    advanceProgramTicks(200);
    refreshFreshness();

    const DashboardReadings& r = dashboard.readings;
    EXPECT_NEAR(r.latitude, 47.2852395, 1e-6);
    EXPECT_NEAR(r.longitude, 8.5652537, 1e-6);
    EXPECT_EQ(r.speedKmh, 22u);
    EXPECT_EQ(r.courseDeg, 77u);
    EXPECT_TRUE(r.fixValid);
    EXPECT_EQ(statusText(), "3D fix");
    EXPECT_EQ(satellitesInView(r), 9);
    EXPECT_EQ(satellitesUsed(r), 7);

    PixelSurface face(kMainWidth, kMainHeight);
    paintDashboard(face.dc());
    EXPECT_EQ(frameDifferences(face, {IDB_FIX_INDICATOR, 1, 258, 335, 13, 26}), 0) << "fix lit";
    EXPECT_EQ(frameDifferences(face, {IDB_GREEN_LED, 1, 486, 459, 20, 20}), 0) << "baud lamp lit";
    EXPECT_GT(livePixels(face, kLatitudeRect), 20) << "live latitude";
    EXPECT_GT(livePixels(face, kFixLineRect), 20) << "live fix line";

    // Every satellite of both systems has a tip naming its constellation.
    const std::wstring tips = allTips(satelliteToolTipWindow);
    // GLONASS 65..96 on the wire are its slots 1..32, shown by the slot number.
    for (const wchar_t* name : {L"GPS 5:", L"GPS 30:", L"GPS 9:", L"GLONASS 1:", L"GLONASS 18:"})
        EXPECT_NE(tips.find(name), std::wstring::npos) << std::string(name, name + 11);
    EXPECT_NE(allTips(signalBarToolTipWindow).find(L"GLONASS 17: elevation 70\u00B0"),
              std::wstring::npos);
    // The sky view draws markers of its own for the merged table.
    PixelSurface sky(398, 265), bare(398, 265);
    paintTrackingView(sky.dc());
    const SkyView saved = dashboard.readings.sky;
    dashboard.readings.sky.satelliteCount = 0;
    paintTrackingView(bare.dc());
    dashboard.readings.sky = saved;
    int changed = 0;
    for (int y = 0; y < 265; ++y)
        for (int x = 0; x < 398; ++x)
            changed += sky.pixel(x, y) != bare.pixel(x, y);
    EXPECT_GT(changed, 9 * 40) << "nine markers and their labels";
    capture("pelorin-connected-multi-gnss.bmp");

    // Silence: twelve seconds without a byte.
    advanceProgramTicks(12000);
    refreshFreshness();
    EXPECT_EQ(statusText(), "no data for 12 s");
    paintDashboard(face.dc());
    EXPECT_EQ(frameDifferences(face, {IDB_FIX_INDICATOR, 3, 258, 335, 13, 26}), 0)
        << "the FIX lamp goes off when the data stops";
    EXPECT_EQ(livePixels(face, kLatitudeRect), 0) << "a stale latitude is greyed";
    EXPECT_EQ(livePixels(face, kTimeRect), 0) << "a stale time is greyed";
    capture("pelorin-silent.bmp");

    // Disconnect: lamps dark, satellites gone, the last position kept greyed.
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_CONNECT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_CONNECT)));
    ASSERT_FALSE(portIsOpen());
    pumpMessages(100);
    EXPECT_EQ(statusText(), "not connected");
    dashboard.connectLatch = FALSE;
    EXPECT_EQ(connectButtonFrame(IDB_CONNECT_BUTTON), 0) << "disconnected: the button says Connect";
    paintDashboard(face.dc());
    for (const Frame& f :
         {Frame{IDB_FIX_INDICATOR, 0, 258, 335, 13, 26}, Frame{IDB_GREEN_LED, 0, 486, 409, 20, 20},
          Frame{IDB_GREEN_LED, 0, 486, 459, 20, 20}})
        EXPECT_EQ(frameDifferences(face, f), 0) << "bitmap " << f.bitmap;
    EXPECT_TRUE(r.position.known) << "the last known position stays";
    EXPECT_EQ(livePixels(face, kLatitudeRect), 0);
    EXPECT_EQ(r.sky.satelliteCount, 0);
    paintTrackingView(sky.dc());
    PixelSurface empty(398, 265);
    dashboard.satellites = GsvData{};
    paintTrackingView(empty.dc());
    int left = 0;
    for (int y = 0; y < 265; ++y)
        for (int x = 0; x < 398; ++x)
            left += sky.pixel(x, y) != empty.pixel(x, y);
    EXPECT_EQ(left, 0) << "the sky view is empty after a disconnect";
    capture("pelorin-disconnected.bmp");
}

POINT screenPointOf(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

LRESULT hitTest(HWND window, POINT screen)
{
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

// Buttons and readouts take clicks; only the bare skin moves the window, and it does so
// through the system's caption drag, never through a message posted after the click (the
// drag that followed the mouse until the next click).
TEST(WindowHandling, ClicksOnButtonsNeverStartADrag)
{
    struct Place {
        const char* what;
        int x, y;
        LRESULT hit;
    };
    const Place places[] = {
        {"minimize", 756, 20, HTCLIENT},      {"close", 779, 20, HTCLIENT},
        {"connect", 489, 20, HTCLIENT},       {"set clock", 759, 472, HTCLIENT},
        {"hw reset", 651, 526, HTCLIENT},     {"COM Port readout", 526, 436, HTCLIENT},
        {"baud readout", 540, 490, HTCLIENT}, {"Data lamp", 496, 368, HTCLIENT},
        {"record", 395, 20, HTCLIENT},        {"top strip", 300, 20, HTCAPTION},
        {"speed dial", 100, 560, HTCAPTION},
    };
    for (const Place& p : places) {
        const POINT screen = screenPointOf(mainWindow, p.x, p.y);
        HWND child = ChildWindowFromPointEx(mainWindow, POINT{p.x, p.y}, CWP_SKIPINVISIBLE);
        HWND target = child ? child : mainWindow;
        EXPECT_EQ(hitTest(target, screen), p.hit) << p.what;
        EXPECT_EQ(hitTest(mainWindow, screen), p.hit) << p.what << " (main window)";
    }
    // A click that reaches the main window's client area queues no drag.
    MSG stale;
    while (PeekMessageW(&stale, mainWindow, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
    }
    SendMessageW(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(560, 20));
    SendMessageW(mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(560, 20));
    MSG queued;
    EXPECT_FALSE(PeekMessageW(&queued, mainWindow, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));

    // Real input on the minimize button: the window minimizes and does not follow the
    // mouse afterwards.
    RECT before{};
    GetWindowRect(mainWindow, &before);
    const POINT minimize = screenPointOf(mainWindow, 756, 20);
    SetCursorPos(minimize.x, minimize.y);
    INPUT clicks[2]{};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
    pumpMessages(300);
    SetCursorPos(minimize.x + 60, minimize.y + 80);
    pumpMessages(300);
    ShowWindow(mainWindow, SW_RESTORE);
    pumpMessages(200);
    RECT after{};
    GetWindowRect(mainWindow, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// The first window opens centred on the work area.
TEST(WindowHandling, OpensCentredOnTheWorkArea)
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT r{};
    GetWindowRect(mainWindow, &r);
    const int expectedLeft = work.left + ((work.right - work.left) - kMainWidth) / 2;
    const int expectedTop = work.top + ((work.bottom - work.top) - kMainHeight) / 2;
    EXPECT_EQ(r.left, expectedLeft > work.left ? expectedLeft : work.left);
    EXPECT_EQ(r.top, expectedTop > work.top ? expectedTop : work.top);
}

// A click on the COM Port or Baud Rate readout opens the port dialog, connected or not; a
// click on the time switches it between local time and UTC, and the label says which.
TEST(WindowHandling, ReadoutsOpenThePortDialogAndSwitchTheTime)
{
    setupDialogCalls = 0;
    SendMessageW(mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(526, 436));
    EXPECT_EQ(setupDialogCalls, 1);
    SendMessageW(mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(540, 490));
    EXPECT_EQ(setupDialogCalls, 2);
    SendMessageW(mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(300, 560));
    EXPECT_EQ(setupDialogCalls, 2) << "elsewhere nothing opens";

    const BOOL wasUtc = dashboard.timeIsUtc;
    SendMessageW(mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(670, 472));
    EXPECT_NE(dashboard.timeIsUtc, wasUtc);
    SendMessageW(mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(670, 472));
    EXPECT_EQ(dashboard.timeIsUtc, wasUtc);
}

}  // namespace
