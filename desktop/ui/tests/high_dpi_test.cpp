// Pelorin on screens above 96 DPI: at 150 % and 200 % the window, its children, the skin
// and the text are the 96-DPI face at that scale (not a tiny 800 x 600, not a blurred
// enlargement), the mouse finds the same readouts, and the log's text grows with the rest.
// Screenshots of each scale go to the artifacts folder.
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
        workDirectory.enter(L"dpi");
        initializeProgramToLook(SYSTEMTIME{2026, 12, 4, 24, 9, 41, 27, 0});
    }
    void TearDown() override
    {
        displayScale.dpi = 96;
        workDirectory.leave();
    }
};

const auto* const programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The window's client area as it is on the screen.
struct Face {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

Face capture(HWND window)
{
    Face face;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    face.width = client.right;
    face.height = client.bottom;
    PixelSurface surface(face.width, face.height);
    HDC screen = GetDC(nullptr);
    BitBlt(surface.dc(), 0, 0, face.width, face.height, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            face.pixels.push_back(surface.pixel(x, y));
    return face;
}

bool similar(COLORREF a, COLORREF b)
{
    auto close = [](int p, int q) {
        return p - q < 24 && q - p < 24;
    };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

struct Shown {
    Face face;
    int logRowHeight = 0;
    RECT trackingPlace{};
    LRESULT hitOnPortReadout = 0;
    LRESULT hitOnBareSkin = 0;
    SIZE panel{};       // the restart panel
    RECT panelOk{};     // its OK button, in the panel's client pixels
    RECT dataLedTip{};  // the data lamp's tooltip area
};

Shown showAt(int dpi, const char* screenshot)
{
    displayScale.dpi = dpi;
    Shown shown;
    HWND window = createMainWindow(GetModuleHandleW(nullptr));
    if (!window)
        return shown;
    ShowWindow(window, SW_SHOW);
    const char* session[] = {
        "GPGGA,094127,2503.1234,N,12130.5000,E,1,08,0.9,35.2,M,15.1,M,,",
        "GPGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.8,0.9,1.5",
        "GPGSV,2,1,08,04,64,284,45,05,33,213,41,09,18,048,38,12,77,118,47",
        "GPGSV,2,2,08,24,22,310,40,25,49,096,44,29,11,160,33,31,05,258,30",
        "GPRMC,094127,A,2503.1234,N,12130.5000,E,26.3,75.4,241226,,",
        "GPVTG,75.4,T,,M,26.3,N,48.7,K,A",
    };
    for (const char* body : session) {
        const std::string line = nmeaSentence(body);
        decoder.feed(reinterpret_cast<const uint8_t*>(line.data()),
                     static_cast<uint32_t>(line.size()));
    }
    pollReceiver();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(500);

    shown.face = capture(window);
    shown.logRowHeight = static_cast<int>(
        SendMessageW(GetDlgItem(signalView, IDC_SENTENCE_LOG), LB_GETITEMHEIGHT, 0, 0));
    GetWindowRect(trackingView, &shown.trackingPlace);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&shown.trackingPlace), 2);
    auto hitAt = [&](int layoutX, int layoutY) {
        POINT p{displayScale.toScreen(layoutX), displayScale.toScreen(layoutY)};
        ClientToScreen(window, &p);
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    shown.hitOnPortReadout = hitAt((kPortReadoutArea.left + kPortReadoutArea.right) / 2,
                                   (kPortReadoutArea.top + kPortReadoutArea.bottom) / 2);
    shown.hitOnBareSkin = hitAt(150, 4);

    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = IDT_DATA_LED_TIP;
    for (HWND tips = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tips;
         tips = FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr))
        if (SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
            shown.dataLedTip = tool.rect;

    showResetPanel(window, GetDlgItem(window, IDM_HWRESET));
    pumpMessages(300);
    if (resetPanelWindow) {
        RECT panel{};
        GetWindowRect(resetPanelWindow, &panel);
        shown.panel = SIZE{panel.right - panel.left, panel.bottom - panel.top};
        GetWindowRect(GetDlgItem(resetPanelWindow, IDOK), &shown.panelOk);
        MapWindowPoints(nullptr, resetPanelWindow, reinterpret_cast<POINT*>(&shown.panelOk), 2);
        SendMessageW(resetPanelWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        pumpMessages(200);
    }

    CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
    saveWindowCapture(window, windowsPathOf(std::string(PELORIN_ARTIFACT_DIR "/") + screenshot));
    DestroyWindow(window);
    pumpMessages(100);
    return shown;
}

TEST(HighDpi, TheFaceIsDrawnAtTheScreensScale)
{
    const Shown plain = showAt(96, "pelorin-100.bmp");
    ASSERT_EQ(plain.face.width, kMainWidth);
    ASSERT_EQ(plain.face.height, kMainHeight);
    EXPECT_EQ(plain.hitOnPortReadout, HTCLIENT);
    EXPECT_EQ(plain.hitOnBareSkin, HTCAPTION);
    EXPECT_EQ(plain.panel.cx, kPanelWidth);
    EXPECT_GT(plain.panelOk.right, 0);
    EXPECT_EQ(plain.dataLedTip.left, kDataLedRect.left);

    struct Scale {
        int dpi;
        const char* screenshot;
    };
    for (const Scale& s : {Scale{144, "pelorin-150.bmp"}, Scale{192, "pelorin-200.bmp"}}) {
        SCOPED_TRACE(s.dpi);
        const Shown big = showAt(s.dpi, s.screenshot);
        const double f = s.dpi / 96.0;
        EXPECT_EQ(big.face.width, kMainWidth * s.dpi / 96);
        EXPECT_EQ(big.face.height, kMainHeight * s.dpi / 96);
        ASSERT_EQ(big.face.pixels.size(), static_cast<size_t>(big.face.width) * big.face.height);
        const PixelRect tracking = displayScale.placeToScreen(kTrackingViewPlace);
        EXPECT_EQ(big.trackingPlace.left, tracking.left);
        EXPECT_EQ(big.trackingPlace.top, tracking.top);
        EXPECT_EQ(big.trackingPlace.right - big.trackingPlace.left, tracking.right);
        EXPECT_EQ(big.hitOnPortReadout, HTCLIENT);
        EXPECT_EQ(big.hitOnBareSkin, HTCAPTION);
        EXPECT_GE(big.logRowHeight, plain.logRowHeight * f - 2) << "the log's text grows";
        EXPECT_EQ(big.panel.cx, displayScale.toScreen(plain.panel.cx));
        EXPECT_EQ(big.panel.cy, displayScale.toScreen(plain.panel.cy));
        EXPECT_EQ(big.panelOk.left, displayScale.toScreen(plain.panelOk.left));
        EXPECT_EQ(big.panelOk.bottom, displayScale.toScreen(plain.panelOk.bottom));
        EXPECT_EQ(big.dataLedTip.left, displayScale.toScreen(plain.dataLedTip.left));
        EXPECT_EQ(big.dataLedTip.bottom, displayScale.toScreen(plain.dataLedTip.bottom));

        // Sampled at the centre of each layout pixel, the big face is the plain one: every
        // piece is where it was, at its new size. Edges and text differ in detail.
        int same = 0, sampled = 0;
        for (int y = 0; y < kMainHeight; y += 2)
            for (int x = 0; x < kMainWidth; x += 2) {
                const int bx = static_cast<int>((x + 0.5) * f);
                const int by = static_cast<int>((y + 0.5) * f);
                ++sampled;
                same += similar(big.face.at(bx, by), plain.face.at(x, y));
            }
        std::printf("at %d DPI %d of %d samples match the 96-DPI face\n", s.dpi, same, sampled);
        EXPECT_GT(same, sampled * 85 / 100) << same << " of " << sampled << " samples match";
    }
}

}  // namespace
