// Pelorin when the receiver stops: old satellites grey in the sky view and the bars as the
// readouts do, and a receiver pulled from the PC (the system's device notice for its port,
// or a read that fails because the line is gone) closes the port, darkens the lamps, puts
// the button back to Connect and says "receiver unplugged", and a restart without one is
// refused in words over the window. A line too slow for the
// receiver's output is said in the status box, a network receiver that cannot be reached says
// why, and the COM Port readout names a network or file source. Screenshots at
// 100 % and 200 %.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <dbt.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app_state.h"
#include "dialog_ids.h"
#include "dashboard_hooks.h"
#include "dashboard_layout.h"
#include "dashboard_paint.h"
#include "main_window.h"
#include "modal_deadline.h"
#include "program_clock.h"
#include "receiver_connection.h"
#include "receiver_sources.h"
#include "reset_panel.h"
#include "resource_ids.h"
#include "satellite_views.h"
#include "slow_line_captures.h"
#include "startup.h"
#include "ui_test_support.h"
#include "virtual_receiver.h"

namespace {

PrivateWorkDirectory workDirectory;

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        workDirectory.enter(L"loss");
        initializeProgramToLook(SYSTEMTIME{2026, 12, 4, 24, 9, 41, 0, 0});
        holdProgramTicks(3000000);
    }
    void TearDown() override
    {
        releaseProgramTicks();
        displayScale.dpi = 96;
        workDirectory.leave();
    }
};

const auto* const programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

std::string epoch()
{
    return nmeaSentence("GPGGA,094127,2503.1234,N,12130.5000,E,1,08,0.9,35.2,M,15.1,M,,") +
           nmeaSentence("GPGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.8,0.9,1.5") +
           nmeaSentence("GPGSV,2,1,08,04,64,284,45,05,33,213,41,09,18,048,38,12,77,118,47") +
           nmeaSentence("GPGSV,2,2,08,24,22,310,40,25,49,096,44,29,11,160,33,31,05,258,30") +
           nmeaSentence("GPRMC,094127,A,2503.1234,N,12130.5000,E,26.3,75.4,241226,,");
}

// Bright "used in fix" green, as the screen shows a view.
int greenOnScreen(HWND view)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    PixelSurface surface(client.right, client.bottom);
    HDC screen = GetDC(nullptr);
    BitBlt(surface.dc(), 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    int green = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            const COLORREF c = surface.pixel(x, y);
            green += GetGValue(c) > 180 && GetRValue(c) < 110 && GetBValue(c) < 110;
        }
    return green;
}

std::string shownStatus()
{
    char text[64];
    formatShownStatus(text, sizeof text);
    return text;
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
    dashboard.connectLatch = FALSE;
    SendMessageW(mainWindow, WM_DRAWITEM, IDM_CONNECT, reinterpret_cast<LPARAM>(&item));
    for (int frame = 0; frame < 3; ++frame) {
        BitmapImage image;
        if (loadBitmapFrame(bitmapId, frame, 86, 24, image) &&
            countDifferences(surface, 0, 0, image) == 0)
            return frame;
    }
    return -1;
}

void saveShot(const char* state, int dpi)
{
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(200);
    char name[96];
    std::snprintf(name, sizeof name, "pelorin-%s-%d.bmp", state, dpi * 100 / 96);
    CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
    EXPECT_TRUE(
        saveWindowCapture(mainWindow, windowsPathOf(std::string(PELORIN_ARTIFACT_DIR "/") + name)));
}

class ReceiverLoss : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_GE(VirtualReceiver::portCount(), 1) << "run under ptybridge";
        displayScale.dpi = GetParam();
        resetProgramState();
        lstrcpynW(portSettings.portName, device_.comName().c_str(), kPortNameLength);
        portSettings.baudRate = 9600;
        ASSERT_NE(createMainWindow(GetModuleHandleW(nullptr)), nullptr);
        ShowWindow(mainWindow, SW_SHOW);
        pumpMessages(300);
        // The artwork's own legend has some green of its own.
        bareSky_ = greenOnScreen(trackingView);
        bareBars_ = greenOnScreen(signalView);
    }
    void TearDown() override
    {
        if (portIsOpen())
            disconnectReceiver();
        DestroyWindow(mainWindow);
        pumpMessages(100);
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // Connected, one epoch with eight satellites used in the fix, shown.
    void connectAndReceive()
    {
        SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_CONNECT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_CONNECT)));
        ASSERT_TRUE(portIsOpen());
        ASSERT_TRUE(device_.send(epoch()));
        ASSERT_TRUE(pumpUntil([] { return dashboard.readings.satelliteTable.known; }, 5000));
        pumpMessages(200);
        refreshFreshness();
        UpdateWindow(trackingView);
        UpdateWindow(signalView);
        ASSERT_GT(greenOnScreen(trackingView), bareSky_ + 50) << "used satellites are green";
        ASSERT_GT(greenOnScreen(signalView), bareBars_ + 50) << "their bars are green";
    }
    VirtualReceiver device_{1};
    int bareSky_ = 0;
    int bareBars_ = 0;
};

// Once the data stops, the views grey with the readouts: no "used in fix" green.
TEST_P(ReceiverLoss, OldSatellitesAreGreyed)
{
    connectAndReceive();
    advanceProgramTicks(kStaleAfterMs + 500);
    refreshFreshness();
    pumpMessages(200);
    EXPECT_LE(greenOnScreen(trackingView), bareSky_)
        << "sky view still bright after the data stopped";
    EXPECT_LE(greenOnScreen(signalView), bareBars_) << "bars still bright after the data stopped";
    saveShot("stale-satellites", GetParam());
    // Data again: the colours come back.
    ASSERT_TRUE(device_.send(epoch()));
    const uint32_t before = dashboard.readings.satelliteTable.at;
    ASSERT_TRUE(pumpUntil([&] { return dashboard.readings.satelliteTable.at != before; }, 5000));
    refreshFreshness();
    pumpMessages(200);
    EXPECT_GT(greenOnScreen(signalView), bareBars_ + 50);
}

// Both ways a pulled receiver shows: the system's notice and the reader's failed read.
TEST_P(ReceiverLoss, APulledReceiverIsCalledUnplugged)
{
    struct Way {
        const char* what;
        void (*pull)(VirtualReceiver& device);
    };
    const Way ways[] = {
        {"device notice",
         [](VirtualReceiver& device) {
             // The record carries the name past its one-character array.
             struct {
                 DEV_BROADCAST_PORT_W head;
                 wchar_t rest[16];
             } full{};
             full.head.dbcp_devicetype = DBT_DEVTYP_PORT;
             lstrcpynW(full.head.dbcp_name, device.comName().c_str(), 17);
             full.head.dbcp_size = sizeof full;
             SendMessageW(mainWindow, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                          reinterpret_cast<LPARAM>(&full));
         }},
        {"failed read",
         [](VirtualReceiver& device) {
             EXPECT_TRUE(device.hangUp());
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        connectAndReceive();
        if (HasFatalFailure())
            return;
        way.pull(device_);
        EXPECT_TRUE(pumpUntil([] { return !portIsOpen(); }, 5000)) << "the port stays open";
        pumpMessages(200);
        EXPECT_FALSE(portIsOpen());
        EXPECT_EQ(shownStatus(), "receiver unplugged");
        // The button's frames are compared at the bitmaps' own size.
        if (GetParam() == 96) {
            EXPECT_EQ(connectButtonFrame(IDB_CONNECT_BUTTON), 0) << "the button says Connect";
        }
        EXPECT_FALSE(serialPort.isOpen()) << "the button's state follows the port";
        PixelSurface face(displayScale.toScreen(kMainWidth), displayScale.toScreen(kMainHeight));
        paintDashboard(face.dc());
        BitmapImage dark;
        if (GetParam() == 96 && loadBitmapFrame(IDB_GREEN_LED, 0, kLedSize, kLedSize, dark)) {
            EXPECT_EQ(countDifferences(face, kComLedRect.left, kComLedRect.top, dark), 0)
                << "the COM Port lamp is off";
        }
        EXPECT_LE(greenOnScreen(trackingView), bareSky_);
        EXPECT_LE(greenOnScreen(signalView), bareBars_);
        saveShot(way.pull == ways[0].pull ? "unplugged-notice" : "unplugged-read", GetParam());
        device_.plugIn();
        pumpMessages(100);
    }
    // A notice for another port leaves the connection alone.
    connectAndReceive();
    struct {
        DEV_BROADCAST_PORT_W head;
        wchar_t rest[16];
    } other{};
    other.head.dbcp_size = sizeof other;
    other.head.dbcp_devicetype = DBT_DEVTYP_PORT;
    lstrcpynW(other.head.dbcp_name, L"COM99", 17);
    SendMessageW(mainWindow, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                 reinterpret_cast<LPARAM>(&other));
    pumpMessages(100);
    EXPECT_TRUE(portIsOpen());
}

// What the restart refusal's message box showed, read from inside its modal loop.
struct RefusalSeen {
    bool opened = false;
    bool overWindow = false;
    std::wstring text;
};
RefusalSeen refusalSeen;

BOOL CALLBACK collectText(HWND child, LPARAM)
{
    wchar_t text[256] = L"";
    GetWindowTextW(child, text, 256);
    refusalSeen.text += std::wstring(text) + L"\n";
    return TRUE;
}

// HW Reset, a restart chosen and OK with no receiver connected: a message box over the
// window says why nothing was sent.
TEST_P(ReceiverLoss, ARestartWithoutAReceiverIsRefusedOverTheWindow)
{
    ASSERT_FALSE(portIsOpen());
    refusalSeen = RefusalSeen{};
    SendMessageW(mainWindow, WM_COMMAND, IDM_HWRESET, 0);
    ASSERT_NE(resetPanelWindow, nullptr);
    for (int tick = 0; tick < 6; ++tick)
        SendMessageW(resetPanelWindow, WM_TIMER, TIMER_FADE, 0);
    SendDlgItemMessageW(resetPanelWindow, IDC_RESET_COLD_START, BM_CLICK, 0, 0);
    static int dpi = 96;
    dpi = GetParam();
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND box = FindWindowW(L"#32770", L"Restart");
        if (!box || !IsWindowVisible(box))
            return;
        KillTimer(nullptr, id);
        refusalSeen.opened = true;
        EnumChildWindows(box, collectText, 0);
        RECT main{}, over{};
        GetWindowRect(mainWindow, &main);
        GetWindowRect(box, &over);
        refusalSeen.overWindow = over.left >= main.left && over.right <= main.right &&
                                 over.top >= main.top && over.bottom <= main.bottom;
        UpdateWindow(box);
        char name[96];
        std::snprintf(name, sizeof name, "pelorin-restart-refused-%d.bmp", dpi * 100 / 96);
        CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
        saveWindowCapture(mainWindow, windowsPathOf(std::string(PELORIN_ARTIFACT_DIR "/") + name));
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ASSERT_NE(timer, 0u);
    {
        ModalDeadline deadline("the restart refusal's message box to open and be answered");
        SendMessageW(resetPanelWindow, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_FALSE(deadline.expired()) << deadline.report();
    }
    KillTimer(nullptr, timer);
    ASSERT_TRUE(refusalSeen.opened) << "no message box said why";
    EXPECT_NE(refusalSeen.text.find(L"No receiver is connected."), std::wstring::npos)
        << narrow(refusalSeen.text);
    EXPECT_TRUE(refusalSeen.overWindow);
    pumpMessages(100);
}

// A receiver that has lost its fix still sends dilutions (the last fix's, or 99.9): the DOP
// line stays empty until a fix comes.
TEST_P(ReceiverLoss, DilutionsWithoutAFixAreNotShown)
{
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_CONNECT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_CONNECT)));
    ASSERT_TRUE(portIsOpen());
    const DashboardReadings& r = dashboard.readings;
    auto dopLine = [&r] {
        char text[96];
        formatDopLine(r, text, sizeof text);
        return std::string(text);
    };
    ASSERT_TRUE(device_.send(nmeaSentence("GPGGA,094127,,,,,0,00,1.2,,M,,M,,") +
                             nmeaSentence("GPGSA,A,1,,,,,,,,,,,,,2.1,1.2,1.7") +
                             nmeaSentence("GPRMC,094127,V,,,,,,,241226,,")));
    ASSERT_TRUE(pumpUntil([&r] { return r.hdopKnown && r.pdopKnown && r.date.known; }, 5000));
    pumpMessages(200);
    EXPECT_EQ(dopLine(), "") << "no fix";
    saveShot("dops-hidden-no-fix", GetParam());
    ASSERT_TRUE(device_.send(epoch()));
    ASSERT_TRUE(pumpUntil([&r] { return r.fixValid; }, 5000));
    EXPECT_EQ(dopLine(), "HDOP 0.9  PDOP 1.8  VDOP 1.5") << "with the fix";
}

// What a line too slow for the receiver brings (the simulator's multi-GNSS second cut at
// 4800): the status box says so and names the rate that carries the whole second.
TEST_P(ReceiverLoss, ATooSlowLineIsSaidInTheStatusBox)
{
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_CONNECT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_CONNECT)));
    ASSERT_TRUE(portIsOpen());
    std::string bytes;
    for (const std::string& line : simulatorAt4800())
        bytes += line + "\r\n";
    ASSERT_TRUE(device_.send(bytes));
    EXPECT_TRUE(pumpUntil([] { return shownStatus().rfind("line too slow", 0) == 0; }, 5000))
        << shownStatus();
    EXPECT_NE(shownStatus().find("use 38400"), std::string::npos) << shownStatus();
    saveShot("slow-line", GetParam());
}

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

// Instead of the COM port: a network receiver nobody answers for says so in the status box,
// and the COM Port readout says TCP; a recording's says FILE.
TEST_P(ReceiverLoss, ANetworkOrFileSourceSaysWhatItIs)
{
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
    const std::wstring recording = std::wstring(folder) + L"\\loss-replay.raw";
    {
        std::ofstream out(std::string(recording.begin(), recording.end()), std::ios::binary);
        out << "\r\n\r\n";
    }
    struct Case {
        const char* shot;
        ReceiverSourceKind kind;
        const char* status;  // the status box's words; nullptr: not checked
        const wchar_t* readout;
    };
    const Case cases[] = {
        {"network-refused", ReceiverSourceKind::Network, "cannot connect: connection refused",
         L"TCP"},
        {"recording", ReceiverSourceKind::Recording, nullptr, L"FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        resetSourceSettings();
        sourceSettings.kind = c.kind;
        lstrcpynW(sourceSettings.networkHost, L"127.0.0.1", kNetworkHostLength);
        sourceSettings.networkPort = refusingPort();
        lstrcpynW(sourceSettings.recordingPath, recording.c_str(), MAX_PATH);
        ASSERT_TRUE(openOtherSource(mainWindow));
        if (c.status) {
            EXPECT_TRUE(pumpUntil([&] { return shownStatus() == c.status; }, 8000))
                << shownStatus();
        }
        pumpMessages(200);
        EXPECT_EQ(
            std::wstring(portReadoutText(openSourceKind(), portSettings.portName, kPortNameLength)),
            c.readout);
        saveShot(c.shot, GetParam());
        closeOtherSource();
    }
    resetSourceSettings();
    DeleteFileW(recording.c_str());
}

INSTANTIATE_TEST_SUITE_P(AtScale, ReceiverLoss, ::testing::Values(96, 192));

}  // namespace
