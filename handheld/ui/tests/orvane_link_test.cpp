// The program against a receiver on a virtual COM port: recognition, the views filled from
// NMEA and SiRF data, fix changes, removal notices, reconnects and pause.
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_state.h"
#include "device_notices.h"
#include "main_window.h"
#include "orvane_test_support.h"
#include "orvane_window_fixture.h"
#include "receiver_sending.h"
#include "receiver_side.h"
#include "message_pump.h"
#include "quiet_gap.h"
#include "resource_ids.h"
#include "serial_link.h"
#include "views.h"
#include "virtual_receiver.h"

namespace {

const std::string kGga = "GPGGA,123519.000,4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,";
const std::string kGsa = "GPGSA,A,3,05,14,22,30,,,,,,,,,2.5,0.9,2.1";

std::string ggaAt(const char* time, int quality = 1)
{
    // Receivers write the time as hhmmss.sss.
    std::string stamp = strchr(time, '.') != nullptr ? time : std::string(time) + ".000";
    char body[120];
    snprintf(body, sizeof body, "GPGGA,%s,4807.038,N,01131.000,E,%d,04,0.9,545.4,M,46.9,M,,",
             stamp.c_str(), quality);
    return nmeaSentence(body);
}

std::wstring navText(int index)
{
    return controlText(navigationControl(index));
}

std::wstring artifactPath(const char* name)
{
    return windowsPathOf(std::string(ORVANE_ARTIFACT_DIR) + "/" + name);
}

// Records the texts the program puts into status part 3.
std::vector<std::wstring> fixTexts;
WNDPROC statusProc = nullptr;
LRESULT CALLBACK recordingStatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SB_SETTEXTW && LOBYTE(wParam) == 3)
        fixTexts.push_back(reinterpret_cast<const wchar_t*>(lParam));
    return CallWindowProcW(statusProc, window, message, wParam, lParam);
}

class OrvaneLinkTest : public OrvaneWindowFixture {
protected:
    OrvaneLinkTest() : OrvaneWindowFixture(L"link") {}
};

}  // namespace

// NMEA at 9600 from detect mode: recognised, and the navigation view shows the fix. The
// window picture with live data is kept as a test artifact.
TEST_F(OrvaneLinkTest, NmeaIsRecognisedAndFillsTheNavigationView)
{
    connectWithPlugButton(ProtocolDetect, 9600);
    EXPECT_EQ(statusPart(0), L"Connect...");
    EXPECT_EQ(statusPart(1), device.comName() + L":");
    EXPECT_TRUE(toolbarButtonChecked(IDM_CONNECT_BUTTON));
    EXPECT_TRUE(menuItemGrayed(IDM_CONNECT));
    EXPECT_FALSE(menuItemGrayed(IDM_DISCONNECT));
    EXPECT_FALSE(menuItemGrayed(IDM_COMMAND));
    EXPECT_EQ(device.lineBaud(), 9600u);

    const std::string burst = nmeaSentence(kGga) + nmeaSentence(kGsa);
    ASSERT_TRUE(sendUntil(
        device, burst, [] { return statusPart(0) == L"NMEA" && navText(17) == L"5, 14, 22, 30"; }))
        << "status " << narrow(statusPart(0));
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    EXPECT_EQ(navText(6), L"48.11730 N");
    EXPECT_EQ(navText(8), L"11.51667 E");
    EXPECT_EQ(navText(10), L"545.4 m MSL");
    EXPECT_EQ(navText(12), L"12:35:19");
    EXPECT_EQ(navText(14), L"04");
    EXPECT_EQ(navText(16), L"0.9");
    EXPECT_EQ(navText(2), L"4180484 851796 4726000");
    EXPECT_EQ(navText(4), L"") << "NMEA leaves the velocity alone";
    EXPECT_EQ(statusPart(3), L"Fixed");
    EXPECT_EQ(device.lineBaud(), 9600u);

    // The development view lists the sentences without their CR LF.
    ASSERT_TRUE(
        pumpUntil([] { return SendMessageW(messageListWindow(), LB_GETCOUNT, 0, 0) > 0; }, 3000));
    wchar_t line[256];
    LRESULT last = SendMessageW(messageListWindow(), LB_GETCOUNT, 0, 0) - 1;
    SendMessageW(messageListWindow(), LB_GETTEXT, last, reinterpret_cast<LPARAM>(line));
    std::string expected = nmeaSentence(kGsa);
    expected.resize(expected.size() - 2);
    EXPECT_EQ(std::wstring(line), std::wstring(expected.begin(), expected.end()));

    pumpFor(300);
    CreateDirectoryW(artifactPath("").c_str(), nullptr);
    EXPECT_TRUE(saveWindowPicture(window->handle(), artifactPath("orvane.bmp")));
}

// Whole seconds, cut and never rounded up to 60.
TEST_F(OrvaneLinkTest, TimeShowsWholeSecondsThatNeverReachSixty)
{
    connectWithPlugButton(ProtocolNmea, 9600);
    struct Case {
        const char* time;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"123401", L"12:34:01"},   {"123459.4", L"12:34:59"}, {"123402", L"12:34:02"},
        {"123459.5", L"12:34:59"}, {"123403", L"12:34:03"},   {"123459.999", L"12:34:59"},
    };
    for (const Case& c : cases) {
        std::wstring shown = c.shown;
        EXPECT_TRUE(sendUntil(
            device, ggaAt(c.time), [&] { return navText(12) == shown; }, 5000))
            << c.time << " shows " << narrow(navText(12));
    }
}

// SiRF message 2 fills the navigation view, message 4 the signal level view. Its 10-bit
// week is placed by the PC's date, which the test sets.
TEST_F(OrvaneLinkTest, SirfMessagesFillTheViews)
{
    connectWithPlugButton(ProtocolSirf, 9600);
    NavDataWire nav;
    nav.x = 4180484;
    nav.y = 851796;
    nav.z = 4726000;
    nav.vx = 8;
    nav.vz = -4;
    nav.hdop = 6;
    nav.mode2 = 0x02;
    nav.week = 1400;
    nav.timeOfWeek = (2 * 86400 + 12 * 3600 + 35 * 60 + 19) * 100 + 50;
    nav.satellites = 3;
    nav.prn[0] = 4;
    nav.prn[1] = 17;
    nav.prn[2] = 31;
    TrackerChannelWire channels[12];
    channels[0] = {4, 60, 20, 0xBF, {40, 42}};  // used: green, east, 10 degrees up
    channels[1] = {9, 0, 180, 0xBF, {30, 30}};  // tracked: blue, zenith
    channels[7] = {12, 120, 0, 0x01, {10}};     // weak: red, south horizon, right column
    const std::string burst = navDataFrame(nav) + trackerFrame(1400, 0, 12, channels);

    ASSERT_TRUE(sendUntil(device, burst, [] { return navText(17) == L"4, 17, 31"; }));
    EXPECT_EQ(statusPart(0), L"SiRF");
    EXPECT_EQ(navText(2), L"4180484 851796 4726000");
    EXPECT_EQ(navText(4), L"1.000 0.000 -0.500");
    EXPECT_EQ(navText(6).substr(0, 6), L"48.117");
    EXPECT_EQ(navText(8).substr(0, 6), L"11.516");
    EXPECT_EQ(navText(12), L"12:35:01") << "GPS time 12:35:19 less the 18 leap seconds";
    EXPECT_EQ(navText(23), L"2026-06-23") << "week 1400 seen on 2026-12-24 is week 2424";
    EXPECT_EQ(navText(14), L"03");
    EXPECT_EQ(navText(16), L"1.2");
    EXPECT_EQ(statusPart(3), L"Fixed");
    // The same week on other PC dates: the latest of its 1024-week cycles by then.
    struct DateCase {
        SYSTEMTIME pcUtc;
        const wchar_t* shown;
    };
    const DateCase dates[] = {
        {utcAt(2010, 1, 1, 0, 0, 0), L"2006-11-07"},
        {utcAt(2046, 6, 1, 12, 0, 0), L"2046-02-06"},
        {kTestPcUtc, L"2026-06-23"},
    };
    for (const DateCase& c : dates) {
        useTestUtc(c.pcUtc);
        EXPECT_TRUE(sendUntil(device, burst, [&] { return navText(23) == c.shown; }))
            << "on " << c.pcUtc.wYear << "-" << c.pcUtc.wMonth << "-" << c.pcUtc.wDay << " shows "
            << narrow(navText(23)) << ", not " << narrow(c.shown);
    }

    window->command(IDM_VIEW_SIGNAL);
    pumpFor(300);
    // Draw the view into a memory picture and look at the discs and a table row.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 240, 260);
    HGDIOBJ old = SelectObject(memory, picture);
    RECT all{0, 0, 240, 260};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    paintSignalLevel(memory);
    // Each marker near its place; those at E and S are moved off the letters.
    const auto markerNear = [&](COLORREF colour, int x, int y) {
        int n = 0;
        for (int px = x - 28; px < x + 28; ++px)
            for (int py = y - 28; py < y + 28; ++py)
                n += GetPixel(memory, px, py) == colour ? 1 : 0;
        return n;
    };
    EXPECT_GT(markerNear(RGB(0, 255, 0), 173, 178), 0) << "used satellite disc";
    EXPECT_GT(markerNear(RGB(0, 0, 255), 120, 178), 0) << "tracked satellite disc";
    EXPECT_GT(markerNear(RGB(255, 0, 0), 120, 238), 0) << "weak satellite disc";
    bool darkGreenRow = false;
    for (int x = 5; x < 120 && !darkGreenRow; ++x)
        for (int y = 16; y < 30 && !darkGreenRow; ++y)
            darkGreenRow = GetPixel(memory, x, y) == RGB(0, 160, 0);
    EXPECT_TRUE(darkGreenRow) << "row of the used satellite";
    bool redRightRow = false;
    for (int x = 125; x < 240 && !redRightRow; ++x)
        for (int y = 30; y < 44 && !redRightRow; ++y)
            redRightRow = GetPixel(memory, x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(redRightRow) << "channel 7 is row 1 of the right column";
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    CreateDirectoryW(artifactPath("").c_str(), nullptr);
    saveWindowPicture(window->handle(), artifactPath("orvane_signal.bmp"));
    window->command(IDM_VIEW_NAVIGATION);
}

// "Fixed" and "Unfixed" follow the receiver's fix state, once per change.
TEST_F(OrvaneLinkTest, FixStatusChangesOncePerChange)
{
    connectWithPlugButton(ProtocolNmea, 9600);
    ASSERT_TRUE(sendUntil(device, ggaAt("100000", 0), [] { return navText(12) == L"10:00:00"; }));
    statusProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        statusBarWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingStatusProc)));
    fixTexts.clear();
    const struct {
        const char* time;
        int quality;
    } steps[] = {{"100001", 1}, {"100002", 1}, {"100003", 0}, {"100004", 0}, {"100005", 2}};
    for (const auto& step : steps) {
        char shown[16];
        snprintf(shown, sizeof shown, "%.2s:%.2s:%.2s", step.time, step.time + 2, step.time + 4);
        std::wstring expected(shown, shown + strlen(shown));
        ASSERT_TRUE(sendUntil(device, ggaAt(step.time, step.quality),
                              [&] { return navText(12) == expected; }));
    }
    SetWindowLongPtrW(statusBarWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusProc));
    EXPECT_EQ(fixTexts, (std::vector<std::wstring>{L"Fixed", L"Unfixed", L"Fixed"}));
}

// A removal notice for the port's own device disconnects; one for another device does not.
TEST_F(OrvaneLinkTest, RemovalNoticeDisconnectsOnlyItsOwnPort)
{
    connectWithPlugButton(ProtocolNmea, 9600);
    const std::wstring own = device.comName();
    sendPortNotice(window->handle(), DBT_DEVICEREMOVECOMPLETE, L"COM3");
    sendPortNotice(window->handle(), DBT_DEVICEREMOVECOMPLETE, (own + L"0").c_str());
    EXPECT_TRUE(portIsOpen());
    EXPECT_EQ(statusPart(0), L"Connect...");

    for (const std::wstring& name : {own, own + L":"}) {
        if (!portIsOpen())
            connectWithPlugButton(ProtocolNmea, 9600);
        sendPortNotice(window->handle(), DBT_DEVICEREMOVECOMPLETE, name.c_str());
        EXPECT_FALSE(portIsOpen()) << narrow(name);
        EXPECT_EQ(statusPart(0), L"Disconnect");
        EXPECT_FALSE(toolbarButtonChecked(IDM_CONNECT_BUTTON));
        EXPECT_FALSE(menuItemGrayed(IDM_CONNECT));
        EXPECT_TRUE(menuItemGrayed(IDM_DISCONNECT));
        EXPECT_TRUE(menuItemGrayed(IDM_COMMAND));
    }
}

// Disconnect ends the reader before the port closes, so connecting straight again starts a
// new reader that reads.
TEST_F(OrvaneLinkTest, QuickReconnectReadsAgain)
{
    for (int round = 0; round < 4; ++round) {
        connectWithPlugButton(ProtocolNmea, 9600);
        char time[8];
        snprintf(time, sizeof time, "1100%02d", round);
        std::wstring expected = L"11:00:0" + std::to_wstring(round);
        EXPECT_TRUE(sendUntil(
            device, ggaAt(time), [&] { return navText(12) == expected; }, 5000))
            << "round " << round;
        window->command(IDM_DISCONNECT);
        EXPECT_FALSE(portIsOpen());
    }
}

// With pause checked nothing is decoded; released, data flows again.
TEST_F(OrvaneLinkTest, PauseDropsWhatArrives)
{
    connectWithPlugButton(ProtocolNmea, 9600);
    ASSERT_TRUE(sendUntil(device, ggaAt("120000"), [] { return navText(12) == L"12:00:00"; }));
    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_PAUSE, TRUE);
    window->command(IDM_PAUSE);
    ASSERT_TRUE(pauseFlag.load());
    EXPECT_FALSE(sendUntil(
        device, ggaAt("120001"), [] { return navText(12) == L"12:00:01"; }, 1200));
    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_PAUSE, FALSE);
    window->command(IDM_PAUSE);
    EXPECT_TRUE(sendUntil(device, ggaAt("120002"), [] { return navText(12) == L"12:00:02"; }));
}

// The message list gets the lines of a delivery once the line pauses, not after every read:
// with the reader's clock held still, a sentence sent in small pieces is decoded (the
// navigation view shows it) but reaches the list only when the clock moves past the gap.
std::atomic<uint32_t> heldLinkTicks{5000};
uint32_t readHeldLinkTicks()
{
    return heldLinkTicks.load();
}
int messageBatches = 0;
WNDPROC mainProc = nullptr;
LRESULT CALLBACK countingMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMessageBatchMessage)
        ++messageBatches;
    return CallWindowProcW(mainProc, window, message, wParam, lParam);
}

std::wstring newestMessageLine()
{
    HWND list = GetDlgItem(mainWindowHandle(), IDC_MESSAGE_LIST);
    const LRESULT count = list != nullptr ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
    if (count <= 0 || SendMessageW(list, LB_GETTEXTLEN, count - 1, 0) >= 255)
        return L"";
    wchar_t line[256] = {};
    SendMessageW(list, LB_GETTEXT, count - 1, reinterpret_cast<LPARAM>(line));
    return line;
}

TEST_F(OrvaneLinkTest, MessageLinesReachTheListOncePerPause)
{
    setLinkReaderTicks(readHeldLinkTicks);
    connectWithPlugButton(ProtocolNmea, 57600);
    ASSERT_TRUE(sendUntil(device, ggaAt("120000"), [] { return navText(12) == L"12:00:00"; }));
    heldLinkTicks += 10;
    pumpFor(300);
    mainProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        mainWindowHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingMainProc)));
    messageBatches = 0;

    const struct {
        const char* time;
        size_t piece;
    } cases[] = {{"120001", 5}, {"120002", 11}, {"120003", 1}};
    for (const auto& c : cases) {
        const std::string sentence = ggaAt(c.time);
        for (size_t at = 0; at < sentence.size(); at += c.piece) {
            ASSERT_TRUE(device.send(sentence.substr(at, c.piece)));
            pumpFor(2);
        }
        const std::wstring shown = L"12:00:0" + std::wstring(1, static_cast<wchar_t>(c.time[5]));
        EXPECT_TRUE(pumpUntil([&] { return navText(12) == shown; }, 5000)) << c.time;
        pumpFor(50);
        EXPECT_EQ(messageBatches, 0) << c.time << ": lines handed over before the line paused";
        const std::wstring body(sentence.begin() + 1, sentence.begin() + 17);
        EXPECT_EQ(newestMessageLine().find(body), std::wstring::npos) << c.time;

        heldLinkTicks += QuietGap::kLongestGapMs;
        EXPECT_TRUE(pumpUntil([] { return messageBatches > 0; }, 5000))
            << c.time << ": the pause was not handed over within 5 s";
        pumpFor(50);
        EXPECT_EQ(messageBatches, 1) << c.time;
        EXPECT_NE(newestMessageLine().find(body), std::wstring::npos) << c.time;
        messageBatches = 0;
    }
    SetWindowLongPtrW(mainWindowHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mainProc));
    disconnectPort();
    setLinkReaderTicks(nullptr);
}

// The rate chosen while connected reaches the line without reopening the port.
TEST_F(OrvaneLinkTest, BaudChangeWhileConnected)
{
    connectWithPlugButton(ProtocolNmea, 9600);
    ASSERT_TRUE(sendUntil(device, ggaAt("140000"), [] { return navText(12) == L"14:00:00"; }));
    EXPECT_TRUE(setBaudRate(19200));
    EXPECT_EQ(device.lineBaud(), 19200u);
    EXPECT_EQ(statusPart(2), L"19200");
    EXPECT_EQ(portBaud.load(), 19200);
    EXPECT_TRUE(portIsOpen());
    // The reader goes on reading at the new rate.
    EXPECT_TRUE(sendUntil(device, ggaAt("140001"), [] { return navText(12) == L"14:00:01"; }));
    const std::string command = "$PSRF100,1,9600,8,1,0*0C\r\n";
    device.discardInput();
    EXPECT_TRUE(
        writeCommand(currentPortHandle(), command.data(), static_cast<DWORD>(command.size())));
    EXPECT_EQ(device.receiveCount(command.size(), 3000), command);
    window->command(IDM_DISCONNECT);
    EXPECT_FALSE(
        writeCommand(currentPortHandle(), command.data(), static_cast<DWORD>(command.size())));
}

// A rate of 0 (an empty settings file) is refused with the configure message and leaves the
// port closed; the button and menu keep their closed state.
TEST_F(OrvaneLinkTest, RefusedLineSettingsReportAndStayClosed)
{
    protocolMode.store(ProtocolNmea);
    usePort(device.comName(), 0);
    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_CONNECT_BUTTON, TRUE);
    window->command(IDM_CONNECT_BUTTON);
    EXPECT_FALSE(portIsOpen());
    EXPECT_FALSE(toolbarButtonChecked(IDM_CONNECT_BUTTON));
    EXPECT_FALSE(menuItemGrayed(IDM_CONNECT));
    ASSERT_EQ(recordedBoxes().size(), 1u);
    EXPECT_EQ(recordedBoxes()[0].text,
              L"Couldn't configure the Serial   " + device.comName() + L": port!");
    EXPECT_EQ(recordedBoxes()[0].caption, L"Error!");
    recordedBoxes().clear();
}

// When the device vanishes the reader ends on its own; disconnecting afterwards is clean,
// and once the device is back a new connection reads again.
TEST_F(OrvaneLinkTest, VanishedDeviceEndsTheReaderAndReconnects)
{
    connectWithPlugButton(ProtocolNmea, 9600);
    ASSERT_TRUE(sendUntil(device, ggaAt("130000"), [] { return navText(12) == L"13:00:00"; }));
    ASSERT_TRUE(device.hangUp());
    pumpFor(500);
    EXPECT_TRUE(disconnectPort());
    EXPECT_EQ(statusPart(0), L"Disconnect");
    ASSERT_TRUE(device.plugIn());
    connectWithPlugButton(ProtocolNmea, 9600);
    EXPECT_TRUE(sendUntil(device, ggaAt("130001"), [] { return navText(12) == L"13:00:01"; }));
}

// A receiver that floods the line as fast as it takes bytes (from a thread of its own, while
// this thread runs the windows): the program keeps up without a crash, the list keeps its
// 100 lines, and after the device is pulled and plugged in again a new connection decodes
// an ordinary receiver.
TEST_F(OrvaneLinkTest, FloodThenReplugAndReconnect)
{
    connectWithPlugButton(ProtocolNmea, 57600);
    window->command(IDM_VIEW_DEVELOPMENT);
    // Shared with the thread, so a thread that could not be stopped can be left behind
    // without pointing into this frame.
    struct Flood {
        std::string batch;
        std::atomic<bool> stop{false}, finished{false};
        std::atomic<size_t> sent{0};
    };
    auto flood = std::make_shared<Flood>();
    for (int i = 0; i < 60; ++i)
        flood->batch += ggaAt("150000") + nmeaSentence(kGsa);
    // Loopback buffers take megabytes long before the program has decoded them, so a blocking
    // send could wait minutes for room; each send gives up after a moment and the thread sees
    // the stop in time.
    std::thread receiver([flood] {
        while (!flood->stop.load())
            flood->sent += device.sendWithin(flood->batch, 200);
        flood->finished.store(true);
    });
    pumpUntil([] { return navText(12) == L"15:00:00"; }, 3000);
    pumpFor(6000);
    flood->stop.store(true);
    // The reader's window messages need this thread's pumping while the last send runs out.
    const bool finished = pumpUntil([&] { return flood->finished.load(); }, 20000);
    EXPECT_TRUE(finished);
    if (!finished) {
        // A pulled device releases every send: a failure here must not hang the whole run.
        device.hangUp();
        pumpUntil([&] { return flood->finished.load(); }, 5000);
    }
    if (flood->finished.load()) {
        receiver.join();
    } else {
        ADD_FAILURE() << "the flooding thread could not be stopped";
        receiver.detach();
    }
    EXPECT_GT(flood->sent.load(), 100000u) << "not much of a flood";
    EXPECT_EQ(navText(12), L"15:00:00");

    ASSERT_TRUE(device.hangUp());
    pumpFor(1500);
    // Counted once the reader has ended with the device: while it runs, a line it has just
    // added can be seen before it drops the oldest one.
    EXPECT_LE(SendMessageW(messageListWindow(), LB_GETCOUNT, 0, 0), 100);
    EXPECT_GT(SendMessageW(messageListWindow(), LB_GETCOUNT, 0, 0), 0);
    ASSERT_TRUE(device.plugIn());
    window->command(IDM_DISCONNECT);
    EXPECT_FALSE(portIsOpen());
    connectWithPlugButton(ProtocolNmea, 57600);
    EXPECT_TRUE(sendUntil(
        device, ggaAt("150100"), [] { return navText(12) == L"15:01:00"; }, 20000));
    for (const RecordedBox& box : recordedBoxes())
        ADD_FAILURE() << narrow(box.text);
    recordedBoxes().clear();
}
