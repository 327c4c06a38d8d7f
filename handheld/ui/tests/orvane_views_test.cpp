// The views on the real window against a receiver on a virtual COM port: a multi-GNSS
// receiver fills the navigation and signal level views; values go grey as last known when
// the data stops or the port is closed; a silent receiver is reported instead of
// "Connect..." standing for ever; a restart's timing shows in the navigation view and the
// status bar. Screenshots of the views are kept as test artifacts.
//
// What the program times (the receiver watch, the restart timing) runs on its clock, which
// these tests hold and advance: the bounds are checked to the millisecond, without waiting.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app_state.h"
#include "link_handlers.h"
#include "main_window.h"
#include "navigation_texts.h"
#include "orvane_test_support.h"
#include "orvane_window_fixture.h"
#include "gnss_system.h"
#include "receiver_side.h"
#include "receiver_watch.h"
#include "sky_plot.h"
#include "resource_ids.h"
#include "ttff_timing.h"
#include "views.h"
#include "virtual_receiver.h"

namespace {

std::wstring navText(int index)
{
    return controlText(navigationControl(index));
}

std::wstring artifactPath(const char* name)
{
    std::string path = std::string("Z:") + ORVANE_ARTIFACT_DIR + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return std::wstring(path.begin(), path.end());
}

// One epoch of a u-blox M8-style receiver with GPS and GLONASS: GN position sentences, a
// GSA per system (GLONASS by its number range) and GSV per talker; 16 satellites in view.
std::string multiGnssEpoch(int second)
{
    char time[16];
    std::snprintf(time, sizeof time, "1235%02d.00", second % 60);
    const std::string t = time;
    return nmeaSentence("GNRMC," + t + ",A,4807.038,N,01131.000,E,10.0,84.4,241226,,,A") +
           nmeaSentence("GNGGA," + t + ",4807.038,N,01131.000,E,1,10,0.8,545.4,M,46.9,M,,") +
           nmeaSentence("GNGSA,A,3,05,14,22,30,12,25,,,,,,,1.5,0.8,1.2") +
           nmeaSentence("GNGSA,A,3,65,66,72,80,,,,,,,,,1.5,0.8,1.2") +
           nmeaSentence("GPGSV,3,1,10,05,40,083,45,14,25,120,40,22,60,300,48,30,10,200,35") +
           nmeaSentence("GPGSV,3,2,10,12,70,045,44,25,15,250,30,02,05,010,,09,30,150,20") +
           nmeaSentence("GPGSV,3,3,10,18,45,330,38,29,20,090,33") +
           nmeaSentence("GLGSV,2,1,06,65,50,060,42,66,20,180,36,72,35,270,39,80,65,010,41") +
           nmeaSentence("GLGSV,2,2,06,81,10,100,22,88,05,350,");
}

// Where the held program clock starts: any time but 0, which means "never" to some timing.
constexpr uint64_t kHeldStartMs = 7200000;

std::string ggaAt(int second)
{
    char body[120];
    std::snprintf(body, sizeof body,
                  "GPGGA,1300%02d.000,4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,",
                  second % 60);
    return nmeaSentence(body);
}

HWND signalScrollBar()
{
    return FindWindowExW(signalLevelViewWindow(), nullptr, L"SCROLLBAR", nullptr);
}

class OrvaneViewsTest : public OrvaneWindowFixture {
protected:
    OrvaneViewsTest() : OrvaneWindowFixture(L"views") {}
    void SetUp() override
    {
        OrvaneWindowFixture::SetUp();
        CreateDirectoryW(artifactPath("").c_str(), nullptr);
    }
    // Sends one epoch every 200 ms (each a new second) until done() or the time is up.
    // GGA epochs, one every 200 ms, until the status says Fixed (8 s at most); returns the
    // next second to send.
    int feedUntilFixed()
    {
        int next = 0;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 8000 && statusPart(3) != L"Fixed") {
            device.send(ggaAt(next++));
            pumpFor(200);
        }
        return next;
    }
    bool feedUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < timeoutMs) {
            device.send(multiGnssEpoch(second++));
            if (pumpUntil(done, 200))
                return true;
        }
        return done();
    }

    int second = 0;
};

}  // namespace

// GN talkers fill the navigation view: position, motion and date from GNRMC/GNGGA, the used
// list from both systems' GSA with their letters; the signal level view lists all sixteen
// satellites (the table scrolls) and draws GLONASS as squares.
TEST_F(OrvaneViewsTest, MultiGnssReceiverFillsBothViews)
{
    connectInMode(ProtocolNmea, 9600);
    // Once the first epoch's sky is complete the used list names each system.
    // GLONASS 65 on the wire is slot 1, shown by its slot number.
    const std::wstring glonass1 = std::wstring(1, gnssSystemLetter(GnssSystem::Glonass)) + L"1";
    ASSERT_TRUE(feedUntil([&] { return navText(17).find(glonass1) != std::wstring::npos; }))
        << "used list: " << narrow(navText(17));
    pumpFor(200);
    EXPECT_EQ(navText(2), L"4180484 851796 4726000");
    EXPECT_EQ(navText(6), L"48.11730 N");
    EXPECT_EQ(navText(8), L"11.51667 E");
    EXPECT_EQ(navText(10), L"545.4 m MSL");
    EXPECT_EQ(navText(19), L"18.5 km/h");
    EXPECT_EQ(navText(21), L"84\x00B0");
    EXPECT_EQ(navText(23), L"2026-12-24");
    EXPECT_EQ(navText(14), L"10");
    EXPECT_EQ(navText(16), L"0.8");
    const std::wstring used = navText(17);
    // Every used satellite by its system's letter and own number: GLONASS 65, 66, 72 and 80
    // on the wire are slots 1, 2, 8 and 16.
    const std::wstring gps(1, gnssSystemLetter(GnssSystem::Gps));
    const std::wstring glonass(1, gnssSystemLetter(GnssSystem::Glonass));
    std::vector<std::wstring> shown;
    for (size_t from = 0; from < used.size();) {
        const size_t comma = used.find(L", ", from);
        shown.push_back(used.substr(from, comma == std::wstring::npos ? comma : comma - from));
        from = comma == std::wstring::npos ? used.size() : comma + 2;
    }
    for (const std::wstring& expected :
         {gps + L"5", gps + L"14", gps + L"22", gps + L"30", gps + L"12", gps + L"25",
          glonass + L"1", glonass + L"2", glonass + L"8", glonass + L"16"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end())
            << narrow(used) << " lacks " << narrow(expected);
    EXPECT_NE(used.find(L", "), std::wstring::npos);
    saveWindowPicture(window->handle(), artifactPath("orvane_navigation_multi_gnss.bmp"));

    window->command(IDM_VIEW_SIGNAL);
    ASSERT_TRUE(feedUntil([] { return IsWindowVisible(signalScrollBar()) != FALSE; }, 5000))
        << "16 satellites need the table to scroll";
    pumpFor(300);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 240, 300);
    HGDIOBJ old = SelectObject(memory, picture);
    RECT all{0, 0, 240, 300};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    paintSignalLevel(memory);
    // GLONASS satellites are squares: somewhere a green block whose corners a round disc
    // (radius 9) would leave white. G25, 15 degrees up at azimuth 250, has its spot to
    // itself and stays a round green disc there.
    bool square = false;
    for (int x = 20; x < 220 && !square; ++x)
        for (int y = 110; y < 250 && !square; ++y)
            square = GetPixel(memory, x, y) == RGB(0, 255, 0) &&
                     GetPixel(memory, x - 7, y - 7) == RGB(0, 255, 0) &&
                     GetPixel(memory, x + 7, y - 7) == RGB(0, 255, 0) &&
                     GetPixel(memory, x - 7, y + 7) == RGB(0, 255, 0) &&
                     GetPixel(memory, x + 7, y + 7) == RGB(0, 255, 0);
    EXPECT_TRUE(square) << "a used GLONASS square";
    const SkyPoint g25 = skyPosition(15, 250);
    EXPECT_EQ(GetPixel(memory, g25.x - 8, g25.y), RGB(0, 255, 0)) << "round disc of G25";
    EXPECT_EQ(GetPixel(memory, g25.x - 7, g25.y - 7), RGB(255, 255, 255)) << "G25 is round";
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    saveWindowPicture(window->handle(), artifactPath("orvane_signal_multi_gnss.bmp"));

    // Scrolling down shows the satellites past the first twelve.
    SendMessageW(signalLevelViewWindow(), WM_VSCROLL, SB_LINEDOWN,
                 reinterpret_cast<LPARAM>(signalScrollBar()));
    pumpFor(200);
    EXPECT_EQ(GetScrollPos(signalScrollBar(), SB_CTL), 1);
    saveWindowPicture(window->handle(), artifactPath("orvane_signal_multi_gnss_scrolled.bmp"));
}

namespace {

SkyTextSize measureWith(const char* text, void* context)
{
    const std::wstring wide(text, text + std::strlen(text));
    SIZE size{};
    GetTextExtentPoint32W(static_cast<HDC>(context), wide.c_str(), static_cast<int>(wide.size()),
                          &size);
    return SkyTextSize{static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

bool isMarkerColour(COLORREF c)
{
    return c == RGB(255, 0, 0) || c == RGB(0, 0, 255) || c == RGB(0, 255, 0);
}

}  // namespace

// The "In view N, used M" line is whole and inside the view: its measured extent fits its
// box, the box fits the view, the last characters are drawn, and no marker is drawn on it.
// With the dialog font at larger sizes (120, 144 and 192 DPI) a form that fits is chosen.
TEST_F(OrvaneViewsTest, CountLineFitsTheSignalView)
{
    connectInMode(ProtocolNmea, 9600);
    window->command(IDM_VIEW_SIGNAL);
    ASSERT_TRUE(feedUntil([] { return IsWindowVisible(signalScrollBar()) != FALSE; }, 5000))
        << "the multi-GNSS sky never came";
    pumpFor(300);
    RECT client{};
    GetClientRect(signalLevelViewWindow(), &client);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, picture);
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    paintSignalLevel(memory);
    SkyCountLine line{};
    ASSERT_TRUE(signalCountLine(line));
    EXPECT_EQ(std::string(line.text), "In view 16, used 10");
    HGDIOBJ oldFont = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    const SkyTextSize size = measureWith(line.text, memory);
    EXPECT_EQ(line.box.right - line.box.left, size.width);
    EXPECT_EQ(line.box.bottom - line.box.top, size.height);
    EXPECT_GE(line.box.left, 0);
    EXPECT_LE(line.box.right, client.right) << "cut off at the view's right edge";
    EXPECT_LE(line.box.bottom, client.bottom);
    bool inkAtTheEnd = false;
    int markerPixels = 0;
    for (int x = line.box.left; x < line.box.right; ++x)
        for (int y = line.box.top; y < line.box.bottom; ++y) {
            const COLORREF c = GetPixel(memory, x, y);
            inkAtTheEnd = inkAtTheEnd || (x >= line.box.right - 6 && c != RGB(255, 255, 255));
            markerPixels += isMarkerColour(c) ? 1 : 0;
        }
    EXPECT_TRUE(inkAtTheEnd) << "the line's last characters are not drawn";
    EXPECT_EQ(markerPixels, 0) << "a marker covers the count line";
    saveWindowPicture(window->handle(), artifactPath("orvane_signal_count_line.bmp"));

    // The same layout measured with the dialog font as larger screens size it.
    for (int height : {-11, -13, -16, -21}) {
        SCOPED_TRACE(height);
        HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH, L"MS Shell Dlg");
        ASSERT_NE(font, nullptr);
        SelectObject(memory, font);
        const SkyCountLine scaled = skyCountLine(192, 96, measureWith, memory);
        const SkyTextSize extent = measureWith(scaled.text, memory);
        const SkyRect room = skyCountLineRoom();
        EXPECT_LE(scaled.box.left + extent.width, room.right) << scaled.text;
        EXPECT_LE(scaled.box.top + extent.height, room.bottom) << scaled.text;
        EXPECT_LE(room.right, client.right);
        SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(font);
    }
    SelectObject(memory, oldFont);
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Data that stops leaves the values as last known (grey, the title says so) and the status
// not "Fixed"; data coming back makes them current again. Disconnect does the same.
TEST_F(OrvaneViewsTest, StaleAndDisconnectedValuesAreMarked)
{
    holdProgramTicks(kHeldStartMs);
    connectInMode(ProtocolNmea, 9600);
    int s = feedUntilFixed();
    ASSERT_EQ(statusPart(3), L"Fixed");
    EXPECT_FALSE(navigationIsStale());
    EXPECT_EQ(navText(0), L"= Navigation Messages View =");

    // Silence: current up to kStaleAfterMs on the program's clock, stale from then. What was
    // sent is in and noted first (at the held time), so only the clock decides.
    pumpFor(300);
    onReceiverWatchTimer();
    advanceProgramTicks(kStaleAfterMs - 1);
    onReceiverWatchTimer();
    pumpFor(600);  // the watch's own timer sees the same time
    EXPECT_FALSE(navigationIsStale()) << "stale before " << kStaleAfterMs << " ms of silence";
    EXPECT_EQ(statusPart(3), L"Fixed");
    advanceProgramTicks(1);
    EXPECT_TRUE(pumpUntil([] { return navigationIsStale(); }, 4000))
        << "the watch's timer never marked the values after " << kStaleAfterMs << " ms";
    EXPECT_EQ(statusPart(3), L"Unfixed");
    EXPECT_NE(navText(0).find(L"last known"), std::wstring::npos) << narrow(navText(0));
    EXPECT_EQ(navText(12).empty(), false) << "the values stay, marked";
    saveWindowPicture(window->handle(), artifactPath("orvane_navigation_stale.bmp"));

    // Back.
    const DWORD again = GetTickCount();
    while (GetTickCount() - again < 5000 && (navigationIsStale() || statusPart(3) != L"Fixed")) {
        device.send(ggaAt(s++));
        pumpFor(200);
    }
    EXPECT_FALSE(navigationIsStale());
    EXPECT_EQ(statusPart(3), L"Fixed");

    window->command(IDM_DISCONNECT);
    EXPECT_EQ(statusPart(0), L"Disconnect");
    EXPECT_EQ(statusPart(3), L"Unfixed");
    EXPECT_TRUE(navigationIsStale());
}

// A receiver that never sends anything valid is reported after 10 s of the program's clock;
// in detect mode the rates keep being tried and shown, the next one every 2.2 s.
TEST_F(OrvaneViewsTest, SilentReceiverIsReported)
{
    struct Case {
        int32_t mode;
        const wchar_t* tail;
    };
    const Case cases[] = {
        {ProtocolNmea, L": 9600. Recover receiver (Tools menu) tries every rate"},
        {ProtocolDetect, L"; still trying every rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        holdProgramTicks(kHeldStartMs);
        connectInMode(c.mode, 9600);
        EXPECT_EQ(statusPart(0), L"Connect...");
        advanceProgramTicks(kNoReceiverAfterMs - 1);
        onReceiverWatchTimer();
        pumpFor(600);  // the watch's own timer sees the same time
        EXPECT_EQ(statusPart(0), L"Connect...") << "not before the bound";
        advanceProgramTicks(1);
        ASSERT_TRUE(pumpUntil([] { return statusPart(0) == L"No receiver"; }, 4000))
            << "not reported at the bound: " << narrow(statusPart(0));
        const std::wstring said = statusPart(4);
        EXPECT_EQ(said.rfind(L"No receiver at " + device.comName() + L":", 0), 0u) << narrow(said);
        EXPECT_NE(said.find(c.tail), std::wstring::npos) << narrow(said);
        // The part is narrow: the sentence shows whole in its tooltip and in the list.
        EXPECT_NE(GetWindowLongPtrW(statusBarWindow(), GWL_STYLE) & SBARS_TOOLTIPS, 0);
        wchar_t tip[256] = {};
        SendMessageW(statusBarWindow(), SB_GETTIPTEXTW, MAKEWPARAM(4, 256),
                     reinterpret_cast<LPARAM>(tip));
        EXPECT_EQ(std::wstring(tip), said);
        HWND list = messageListWindow();
        std::wstring listed;
        for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
            wchar_t line[256] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 256)
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
            std::wstring shown = line;
            while (!shown.empty() && (shown.back() == L'\n' || shown.back() == L'\r'))
                shown.pop_back();
            listed += (listed.empty() ? L"" : L" ") + shown;
        }
        EXPECT_NE(listed.find(said), std::wstring::npos) << "not in the list: " << narrow(listed);
        if (c.mode == ProtocolDetect) {
            const std::wstring rate = statusPart(2);
            advanceProgramTicks(kSilentHuntStepMs - 1);
            onReceiverWatchTimer();
            EXPECT_EQ(statusPart(2), rate) << "the next rate before its time";
            advanceProgramTicks(1);
            EXPECT_TRUE(pumpUntil([&] { return statusPart(2) != rate; }, 4000))
                << "the rate tried moves on from " << narrow(rate);
            EXPECT_EQ(static_cast<unsigned long>(portBaud.load()), device.lineBaud());
        }
        saveWindowPicture(window->handle(), artifactPath("orvane_no_receiver.bmp"));
        window->command(IDM_DISCONNECT);
    }
}

// A cold restart sent from the window is timed by the program's clock: the readouts and the
// trial's times are exactly what the clock was moved by, and its start is the PC's UTC time.
TEST_F(OrvaneViewsTest, RestartTimingFollowsTheProgramClock)
{
    holdProgramTicks(kHeldStartMs);
    useTestUtc(utcAt(2026, 12, 24, 7, 29, 58));
    connectInMode(ProtocolNmea, 9600);
    HWND readoutLine = GetDlgItem(GetParent(navigationControl(0)), IDC_NAV_TTFF);
    ASSERT_NE(readoutLine, nullptr);
    const auto readout = [&] {
        return controlText(readoutLine);
    };
    // Sends until the navigation view shows the time of the epoch's GGA: the epoch's
    // earlier sentences are then in too.
    const auto receive = [&](const std::string& epoch, const wchar_t* shownTime) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 10000) {
            device.send(epoch);
            if (pumpUntil([&] { return navText(12) == shownTime; }, 500))
                return true;
        }
        return false;
    };
    const std::string silentGsv = nmeaSentence("GPGSV,1,1,02,04,40,083,00,05,30,120,00");
    const std::string noFixGsa = nmeaSentence("GPGSA,A,1,,,,,,,,,,,,,,,");
    // Before the restart the receiver has no fix and hears no satellite (whatever the tests
    // before left behind).
    ASSERT_TRUE(receive(silentGsv + noFixGsa + nmeaSentence("GPGGA,072959.000,,,,,0,00,,,M,,M,,"),
                        L"07:29:59"))
        << "the epoch of 07:29:59 never showed; the time reads " << narrow(navText(12));

    ASSERT_TRUE(sendTimedRestart(TtffRestartKind::Cold)) << "the restart was not written";
    TrialResult trial{};
    uint32_t elapsed = 1;
    bool running = false;
    ASSERT_TRUE(currentTrial(&trial, &elapsed, &running));
    EXPECT_TRUE(running);
    EXPECT_EQ(elapsed, 0u);
    EXPECT_FALSE(trial.fixPresentAtStart);
    EXPECT_EQ(trial.startUtc.year, 2026);
    EXPECT_EQ(trial.startUtc.month, 12);
    EXPECT_EQ(trial.startUtc.day, 24);
    EXPECT_EQ(trial.startUtc.hour, 7);
    EXPECT_EQ(trial.startUtc.minute, 29);
    EXPECT_EQ(trial.startUtc.second, 58);
    EXPECT_EQ(readout(), L"Cold start: waiting for first fix... 0.0 s");

    advanceProgramTicks(2000);
    ASSERT_TRUE(receive(silentGsv + noFixGsa + nmeaSentence("GPGGA,073001.000,,,,,0,00,,,M,,M,,"),
                        L"07:30:01"))
        << "the epoch of 07:30:01 never showed; the time reads " << narrow(navText(12));
    EXPECT_TRUE(
        pumpUntil([&] { return readout() == L"Cold start: waiting for first fix... 2.0 s"; }, 3000))
        << narrow(readout());

    advanceProgramTicks(32200);
    ASSERT_TRUE(receive(
        nmeaSentence("GPGSV,1,1,04,04,40,083,46,05,30,120,44,09,20,200,00,12,10,300,38") +
            nmeaSentence("GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1") +
            nmeaSentence("GPRMC,073035.000,A,4807.038,N,01131.000,E,0.0,45.0,241226,,,A") +
            nmeaSentence("GPGGA,073035.000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        L"07:30:35"))
        << "the epoch of 07:30:35 never showed; the time reads " << narrow(navText(12));
    ASSERT_TRUE(
        pumpUntil([&] { return readout() == L"Cold start: first fix 34.2 s (3D 34.2 s)"; }, 3000))
        << narrow(readout());
    ASSERT_TRUE(currentTrial(&trial, &elapsed, &running));
    EXPECT_FALSE(running);
    EXPECT_EQ(trial.outcome, TrialOutcome::Fixed);
    struct Milestone {
        int index;
        int32_t ms;
    };
    const Milestone milestones[] = {
        {MilestoneFirstData, 2000}, {MilestoneFirstTracked, 34200}, {MilestoneFirstFix, 34200},
        {Milestone3dFix, 34200},    {MilestoneTimeValid, 34200},
    };
    for (const Milestone& m : milestones)
        EXPECT_EQ(trial.milestoneMs[m.index], m.ms) << "milestone " << m.index;
    EXPECT_EQ(trial.endedMs, 34200);
    const std::wstring shortReadout = statusPart(4);
    EXPECT_EQ(shortReadout.substr(shortReadout.size() < 6 ? 0 : shortReadout.size() - 6), L"34.2 s")
        << narrow(shortReadout);
    window->command(IDM_DISCONNECT);
}

// A restart's timing runs its own timer on the main window. The receiver watch's goes on
// beside it and after it: a receiver that stops sending once a trial is over is still found
// silent, by the watch's own timer, and the status says so.
TEST_F(OrvaneViewsTest, WatchOutlivesARestartsTiming)
{
    holdProgramTicks(kHeldStartMs);
    connectInMode(ProtocolNmea, 9600);
    int s = feedUntilFixed();
    ASSERT_EQ(statusPart(3), L"Fixed");
    ASSERT_TRUE(sendTimedRestart(TtffRestartKind::Hot)) << "the restart was not written";
    stopTrial();
    TrialResult trial{};
    uint32_t elapsed = 0;
    bool running = true;
    ASSERT_TRUE(
        pumpUntil([&] { return currentTrial(&trial, &elapsed, &running) && !running; }, 3000));
    pumpFor(600);  // the readout's timer has seen the trial end and stopped

    advanceProgramTicks(kStaleAfterMs);
    EXPECT_TRUE(pumpUntil([] { return navigationIsStale(); }, 4000))
        << "the watch's timer ended with the restart's timing";
    EXPECT_EQ(statusPart(0), L"Silent");
    EXPECT_EQ(statusPart(3), L"Unfixed");

    // Data again: the protocol is named again.
    const DWORD again = GetTickCount();
    while (GetTickCount() - again < 5000 && (navigationIsStale() || statusPart(0) != L"NMEA")) {
        device.send(ggaAt(s++));
        pumpFor(200);
    }
    EXPECT_FALSE(navigationIsStale());
    EXPECT_EQ(statusPart(0), L"NMEA");
    window->command(IDM_DISCONNECT);
}

namespace {

std::string ggaWithoutFix(int second)
{
    char body[80];
    std::snprintf(body, sizeof body, "GPGGA,1300%02d.000,,,,,0,00,,,M,,M,,", second % 60);
    return nmeaSentence(body);
}

std::string navDataAt(int second, bool fixed)
{
    NavDataWire m;
    m.x = 4163224;
    m.y = 852312;
    m.z = 4730567;
    m.mode1 = fixed ? 4 : 0;
    m.hdop = 5;
    m.week = 2400;
    m.timeOfWeek = 36000000 + static_cast<uint32_t>(second) * 100;
    m.satellites = fixed ? 4 : 0;
    m.prn[0] = 5;
    m.prn[1] = 14;
    m.prn[2] = 22;
    m.prn[3] = 30;
    return navDataFrame(m);
}

}  // namespace

// A fix lost while the receiver goes on: the position stays as the last one, grey by its
// age while the time stays current, and the title says "last position"; the old values of
// a closed connection stay marked when the next one opens, until it is current.
TEST_F(OrvaneViewsTest, LastPositionGreyThroughALostFix)
{
    struct Case {
        const char* name;
        int32_t mode;
        std::function<std::string(int)> fixed, lost;
    };
    const Case cases[] = {
        {"NMEA", ProtocolNmea, ggaAt, ggaWithoutFix},
        {"SiRF", ProtocolSirf, [](int second) { return navDataAt(second, true); },
         [](int second) {
             return navDataAt(second, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdProgramTicks(kHeldStartMs);
        connectInMode(c.mode, 9600);
        int s = 0;
        const auto sendUntil = [&](const std::function<std::string(int)>& epoch,
                                   const std::function<bool()>& done) {
            const DWORD start = GetTickCount();
            while (GetTickCount() - start < 8000) {
                device.send(epoch(s++));
                if (pumpUntil(done, 200))
                    return true;
            }
            return done();
        };
        ASSERT_TRUE(sendUntil(
            c.fixed,
            [] { return !navigationIsStale() && !navText(2).empty() && navText(2) != L"no fix"; }))
            << narrow(statusPart(3)) << " / " << narrow(navText(2)) << " / "
            << narrow(statusPart(0)) << (navigationIsStale() ? " stale" : " current");
        const std::wstring position = navText(2);
        const std::wstring fixedTime = navText(12);
        ASSERT_TRUE(sendUntil(c.lost, [&] { return navText(12) != fixedTime; }));
        EXPECT_EQ(navText(2), position) << "the last position is kept, not \"no fix\"";

        advanceProgramTicks(kStaleAfterMs);
        const std::wstring lostTime = navText(12);
        ASSERT_TRUE(sendUntil(c.lost,
                              [&] {
                                  const uint32_t rows = navigationStaleRows();
                                  return navText(12) != lostTime && (rows & RowPosition) != 0 &&
                                         (rows & RowTime) == 0 && !navigationIsStale();
                              }))
            << "stale rows " << navigationStaleRows() << ", whole view " << navigationIsStale();
        EXPECT_EQ(navText(2), position);
        EXPECT_NE(navText(0).find(L"last position"), std::wstring::npos) << narrow(navText(0));
        EXPECT_EQ(statusPart(3), L"Unfixed");
        EXPECT_EQ(statusPart(0), c.mode == ProtocolSirf ? L"SiRF" : L"NMEA");

        window->command(IDM_DISCONNECT);
        EXPECT_TRUE(navigationIsStale());
        connectInMode(c.mode, 9600);
        pumpFor(300);
        EXPECT_TRUE(navigationIsStale()) << "old values shown as live on a new connection";
        window->command(IDM_DISCONNECT);
    }
}

namespace {

// The width and height text takes in `font`, broken at blanks into lines of `width` pixels
// (0: one line).
SIZE textBox(HWND window, HFONT font, const std::wstring& text, int width)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    RECT box{0, 0, width > 0 ? width : 10000, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_NOPREFIX | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

HFONT fontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

std::wstring wide(const char* text)
{
    return std::wstring(text, text + std::strlen(text));
}

// The longest readouts of the restart timing: every kind, every outcome, four-digit times.
std::vector<TrialResult> longestTrials()
{
    std::vector<TrialResult> trials;
    for (int kind = 0; kind < kTtffRestartKindCount; ++kind) {
        for (int outcome = 0; outcome <= static_cast<int>(TrialOutcome::Stopped); ++outcome) {
            for (int variant = 0; variant < 3; ++variant) {
                TrialResult trial{};
                trial.kind = static_cast<TtffRestartKind>(kind);
                trial.outcome = static_cast<TrialOutcome>(outcome);
                for (int32_t& ms : trial.milestoneMs)
                    ms = 9999900;
                trial.endedMs = 9999900;
                trial.oldFixReported = variant == 1;
                if (variant == 1)
                    trial.milestoneMs[MilestoneFirstFix] = kMilestoneNotReached;
                if (variant == 2)
                    trial.milestoneMs[Milestone3dFix] = kMilestoneNotReached;
                trials.push_back(trial);
            }
        }
    }
    return trials;
}

}  // namespace

// The long texts have a place where they are whole: the restart timing's line spans the
// navigation view on up to two lines, and a sentence for the user goes to the development
// view's list in lines as wide as the list. Measured in the fonts the windows use.
TEST_F(OrvaneViewsTest, LongTextsFitTheirPlaces)
{
    // The restart timing's line, inside the view and wide enough for each readout.
    HWND view = navigationViewWindow();
    HWND line = GetDlgItem(view, IDC_NAV_TTFF);
    ASSERT_NE(line, nullptr);
    RECT viewBox{}, lineBox{};
    GetClientRect(view, &viewBox);
    GetWindowRect(line, &lineBox);
    MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&lineBox), 2);
    EXPECT_GE(lineBox.left, 0);
    EXPECT_LE(lineBox.right, viewBox.right);
    EXPECT_LE(lineBox.bottom, viewBox.bottom) << "the line hangs below the view";
    const LONG_PTR style = GetWindowLongPtrW(line, GWL_STYLE);
    const bool wraps = (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP;
    for (const TrialResult& trial : longestTrials()) {
        char text[96];
        formatTrialReadout(trial, 9999900, text, sizeof text);
        const SIZE box =
            textBox(line, fontOf(line), wide(text), wraps ? lineBox.right - lineBox.left : 0);
        EXPECT_LE(box.cx, lineBox.right - lineBox.left) << "cut: " << text;
        EXPECT_LE(box.cy, lineBox.bottom - lineBox.top) << "cut: " << text;
    }

    // A sentence for the list arrives in lines the list shows whole.
    HWND list = messageListWindow();
    ASSERT_NE(list, nullptr);
    char sentence[kWatchTextSize];
    noReceiverText("COM10:", 115200, false, sentence);
    const LRESULT before = SendMessageW(list, LB_GETCOUNT, 0, 0);
    addMessageListSentence(wide(sentence).c_str());
    pumpFor(100);
    RECT listBox{};
    GetClientRect(list, &listBox);
    const LRESULT after = SendMessageW(list, LB_GETCOUNT, 0, 0);
    EXPECT_GT(after, before + 1) << "one line cannot hold it";
    std::wstring joined;
    for (LRESULT i = before; i < after; ++i) {
        wchar_t text[256] = {};
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 256)
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        std::wstring shown = text;
        while (!shown.empty() && (shown.back() == L'\n' || shown.back() == L'\r'))
            shown.pop_back();  // the list's line ends, not drawn
        EXPECT_LE(textBox(list, fontOf(list), shown, 0).cx, listBox.right - listBox.left)
            << narrow(shown);
        joined += (joined.empty() ? L"" : L" ") + shown;
    }
    EXPECT_EQ(narrow(joined), sentence);
}

namespace {

// Message 41 of the second navDataAt(second, true) stands for: GPS time beside the UTC the
// receiver derives with its own leap seconds.
std::string geodeticNavAt(int second, int leapSeconds)
{
    std::vector<uint8_t> p = {41};
    putBig16(p, 0);  // navigation valid
    putBig16(p, 0);  // navigation type
    putBig16(p, 2400);
    putBig32(p, 360000000u + static_cast<uint32_t>(second) * 1000u);  // ms of the week
    const int utcSecond = 4 * 3600 + second - leapSeconds;
    putBig16(p, 2026);
    p.push_back(1);
    p.push_back(8);
    p.push_back(static_cast<uint8_t>(utcSecond / 3600));
    p.push_back(static_cast<uint8_t>(utcSecond % 3600 / 60));
    putBig16(p, static_cast<uint32_t>(utcSecond % 60) * 1000u);
    p.resize(91, 0);
    return sirfFrame(p);
}

}  // namespace

// A SiRF receiver that says its leap seconds in message 41 has the navigation view's UTC
// follow it instead of the built-in 18 s.
TEST_F(OrvaneViewsTest, SirfUtcUsesTheReceiversLeapSeconds)
{
    connectInMode(ProtocolSirf, 9600);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 8000 && navText(12) != L"03:59:53") {
        device.send(geodeticNavAt(10, 17) + navDataAt(10, true));
        pumpUntil([] { return navText(12) == L"03:59:53"; }, 200);
    }
    EXPECT_EQ(navText(12), L"03:59:53")
        << "GPS 04:00:10 less the receiver's 17 s; reads " << narrow(navText(12));
    window->command(IDM_DISCONNECT);
}
