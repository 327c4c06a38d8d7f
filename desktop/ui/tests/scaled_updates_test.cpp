// Pelorin above 96 DPI while a receiver talks: every reading that changes reaches the
// screen in its own area (the window repaints only what changed, so an area invalidated in
// the layout's pixels instead of the screen's keeps its old face), and moving the window
// leaves nothing of the program lying over it. Screenshots go to the artifacts folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app_state.h"
#include "dashboard_hooks.h"
#include "dashboard_layout.h"
#include "main_window.h"
#include "program_clock.h"
#include "receiver_connection.h"
#include "reset_panel.h"
#include "resource_ids.h"
#include "startup.h"
#include "ui_test_support.h"
#include "virtual_receiver.h"

namespace {

PrivateWorkDirectory workDirectory;

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        workDirectory.enter(L"scaled");
        initializeProgramToLook(SYSTEMTIME{2026, 12, 4, 24, 9, 41, 0, 0});
        holdProgramTicks(2000000);
    }
    void TearDown() override
    {
        releaseProgramTicks();
        displayScale.dpi = 96;
        workDirectory.leave();
    }
};

const auto* const programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// What the window has painted of its client area: what the screen shows once the
// system has put it there. Read from the window's own surface, not the screen: under
// load Wine may hand a painted part to the display some time later, so a screen read
// could miss a part the program did paint.
struct Screen {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

Screen capture(HWND window)
{
    Screen shot;
    RECT client{};
    GetClientRect(window, &client);
    shot.width = client.right;
    shot.height = client.bottom;
    PixelSurface surface(shot.width, shot.height);
    HDC painted = GetDC(window);
    BitBlt(surface.dc(), 0, 0, shot.width, shot.height, painted, 0, 0, SRCCOPY);
    ReleaseDC(window, painted);
    shot.pixels.reserve(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(surface.pixel(x, y));
    return shot;
}

bool similar(COLORREF a, COLORREF b)
{
    auto close = [](int p, int q) {
        return p - q < 40 && q - p < 40;
    };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

// Pixels of `area` (layout pixels, edges; the whole face when null) that a full repaint
// draws visibly different from `before`, and of those the ones the screen still shows as
// they were. At 125 % and 175 % a part repainted alone is resampled a little differently
// from the whole face, so only visible changes count.
struct Change {
    int changed = 0;
    int old = 0;
    RECT oldBox{0x7fff, 0x7fff, 0, 0};
};

Change compare(const Screen& before, const Screen& shown, const Screen& whole,
               const PixelRect* area)
{
    const PixelRect s =
        area ? displayScale.rectToScreen(*area) : PixelRect{0, 0, whole.width, whole.height};
    Change c;
    for (int y = s.top; y < s.bottom && y < whole.height; ++y)
        for (int x = s.left; x < s.right && x < whole.width; ++x) {
            if (similar(before.at(x, y), whole.at(x, y)))
                continue;
            ++c.changed;
            if (!similar(shown.at(x, y), before.at(x, y)))
                continue;
            ++c.old;
            c.oldBox =
                RECT{std::min<LONG>(c.oldBox.left, x), std::min<LONG>(c.oldBox.top, y),
                     std::max<LONG>(c.oldBox.right, x + 1), std::max<LONG>(c.oldBox.bottom, y + 1)};
        }
    return c;
}

PixelRect placeEdges(const PixelRect& place)
{
    return PixelRect{place.left, place.top, place.left + place.right, place.top + place.bottom};
}

struct Area {
    const char* name;
    PixelRect rect;
};
const Area kAreas[] = {
    {"latitude", kLatitudeRect},
    {"longitude", kLongitudeRect},
    {"date", kDateRect},
    {"time", kTimeRect},
    {"date source", kDateSourceRect},
    {"time zone", kTimeZoneRect},
    {"port name", kPortNameRect},
    {"baud rate", kBaudRateRect},
    {"fix lamp", kFixIndicatorRect},
    {"data lamp", kDataLedRect},
    {"COM lamp", kComLedRect},
    {"sync lamp", kThirdLedRect},
    {"speed gauge", kSpeedGaugeRect},
    {"course gauge", kCourseGaugeRect},
    {"status", kReceiverStatusRect},
    {"fix line", kFixLineRect},
    {"DOP line", kDopLineRect},
    {"sky view", placeEdges(kTrackingViewPlace)},
    {"signal bars", placeEdges(kSignalViewPlace)},
};

const Area* areaNamed(const char* name)
{
    for (const Area& a : kAreas)
        if (std::string(a.name) == name)
            return &a;
    return nullptr;
}

void clickConnect()
{
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_CONNECT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_CONNECT)));
}

// One step of a session and the areas it must change on the screen.
struct Step {
    const char* what;
    std::vector<std::string> sentences;  // bodies; empty: the step is the Connect click
    std::function<bool()> taken;         // the readings show the step was decoded
    std::vector<const char*> changes;
    const char* shot = nullptr;  // the state's screenshot at 100 and 200 %, by this name
};

std::vector<Step> session()
{
    const DashboardReadings& r = dashboard.readings;
    return {
        {"connect",
         {},
         [] { return portIsOpen(); },
         {"COM lamp", "sync lamp", "fix lamp", "status"}},
        {"a time without a fix",
         {"GPGGA,094127,,,,,0,00,,,M,,M,,"},
         [&] { return r.time.known; },
         {"time", "date source", "data lamp", "status"},
         "no-fix-pc-date"},
        {"position and fix",
         {"GPGGA,094128,2503.1234,N,12130.5000,E,1,08,0.9,35.2,M,15.1,M,,"},
         [&] { return r.position.known && r.fixValid; },
         {"latitude", "longitude", "time", "fix lamp", "status", "fix line"}},
        {"speed",
         {"GPVTG,75.4,T,,M,26.3,N,48.7,K,A"},
         [&] { return r.speed.known; },
         {"speed gauge"}},
        {"the receiver's date and course",
         {"GPRMC,094129,A,2503.1234,N,12130.5000,E,26.3,75.4,251226,,"},
         [&] { return r.date.known && r.course.known; },
         {"date", "date source", "course gauge"}},
        {"dilution of precision",
         {"GPGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.8,0.9,1.5"},
         [&] { return r.pdopKnown; },
         {"DOP line"},
         "fix-receiver-date"},
        {"satellites",
         {"GPGSV,2,1,08,04,64,284,45,05,33,213,41,09,18,048,38,12,77,118,47",
          "GPGSV,2,2,08,24,22,310,40,25,49,096,44,29,11,160,33,31,05,258,30"},
         [&] { return r.satelliteTable.known; },
         {"sky view", "signal bars"}},
        {"a new place, speed and course",
         {"GPGGA,094130,2504.9876,N,12131.2500,E,2,05,2.5,80.0,M,15.1,M,,",
          "GPRMC,094130,A,2504.9876,N,12131.2500,E,60.0,190.0,251226,,",
          "GPVTG,190.0,T,,M,60.0,N,111.1,K,A"},
         [&] { return r.speedKmh == 111 && r.courseDeg == 190 && r.fixQuality == 2; },
         {"latitude", "longitude", "time", "speed gauge", "course gauge", "fix line", "status"}},
    };
}

void pumpUntilDone(const std::function<bool()>& done, DWORD ms)
{
    pumpUntil(done, ms);
    pumpMessages(150);
}

void playSessionSteps(HWND window, VirtualReceiver& device);

// Paints what the window and its buttons have waiting, as the message loop would once it
// gets to it: on a loaded machine the pump's time can run out with a button's repaint
// still queued, and UpdateWindow alone paints only the parent.
void paintPending(HWND window)
{
    UpdateWindow(window);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
            UpdateWindow(child);
            return TRUE;
        },
        0);
}

// The pointer is left wherever the test before left it; over a button it lights that
// button whenever the system next reports the pointer, which no step of a session does.
void parkPointerOutside(HWND window)
{
    const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
    SetCursorPos(corner.x, corner.y);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_FALSE(PtInRect(&placed, corner)) << "the window covers the whole screen";
}

// The port closed, the window gone and its quit request dropped, whatever the case left.
void closeWindow(HWND window)
{
    if (portIsOpen())
        disconnectReceiver();
    if (resetPanelWindow)
        DestroyWindow(resetPanelWindow);
    DestroyWindow(window);
    pumpMessages(100);
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// The window's face at `dpi` through a session: after each step, the areas it changed
// show it on the screen exactly as a full repaint draws them, and nothing else differs.
void checkUpdatesAt(int dpi, VirtualReceiver& device)
{
    SCOPED_TRACE(dpi);
    displayScale.dpi = dpi;
    resetProgramState();
    lstrcpynW(portSettings.portName, device.comName().c_str(), kPortNameLength);
    portSettings.baudRate = 9600;
    HWND window = createMainWindow(GetModuleHandleW(nullptr));
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    parkPointerOutside(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(300);
    playSessionSteps(window, device);

    char name[64];
    std::snprintf(name, sizeof name, "pelorin-updated-%d.bmp", dpi * 100 / 96);
    CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
    EXPECT_TRUE(
        saveWindowCapture(window, windowsPathOf(std::string(PELORIN_ARTIFACT_DIR "/") + name)));
    closeWindow(window);
}

void playSessionSteps(HWND window, VirtualReceiver& device)
{
    for (const Step& step : session()) {
        SCOPED_TRACE(step.what);
        const Screen before = capture(window);
        if (step.sentences.empty()) {
            clickConnect();
        } else {
            std::string bytes;
            for (const std::string& body : step.sentences)
                bytes += nmeaSentence(body);
            // The next step's first line ends this one's epoch.
            ASSERT_TRUE(device.send(bytes));
        }
        pumpUntilDone(step.taken, 5000);
        ASSERT_TRUE(step.taken()) << "the program never took " << step.what;
        paintPending(window);
        const Screen shown = capture(window);
        // No messages run between the two shots: no timer moves anything in between.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const Screen whole = capture(window);
        ASSERT_EQ(shown.width, whole.width);
        if (step.shot && (displayScale.dpi == 96 || displayScale.dpi == 192)) {
            char name[96];
            std::snprintf(name, sizeof name, "pelorin-%s-%d.bmp", step.shot,
                          displayScale.dpi * 100 / 96);
            CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
            EXPECT_TRUE(saveWindowCapture(
                window, windowsPathOf(std::string(PELORIN_ARTIFACT_DIR "/") + name)));
        }
        for (const char* name : step.changes) {
            const Area* area = areaNamed(name);
            ASSERT_NE(area, nullptr) << name;
            EXPECT_GT(compare(before, shown, whole, &area->rect).changed, 0)
                << name << " should change";
        }
        // A few edge pixels of a resampled part may stay within the tolerance of the old.
        for (const Area& area : kAreas) {
            const Change c = compare(before, shown, whole, &area.rect);
            EXPECT_LE(c.old, c.changed / 50)
                << area.name << " still shows an old face (" << c.changed << " pixels changed)";
        }
        const Change anywhere = compare(before, shown, whole, nullptr);
        EXPECT_LE(anywhere.old, anywhere.changed / 50)
            << "pixels still as they were, within " << anywhere.oldBox.left << ","
            << anywhere.oldBox.top << " - " << anywhere.oldBox.right << ","
            << anywhere.oldBox.bottom;
    }
}

TEST(ScaledUpdates, EveryReadingReachesTheScreenAtEveryScale)
{
    ASSERT_GE(VirtualReceiver::portCount(), 1) << "run under ptybridge";
    VirtualReceiver device(1);
    ASSERT_TRUE(device.ok());
    for (int dpi : {96, 120, 144, 168, 192})
        checkUpdatesAt(dpi, device);
}

// Windows of this process above `window` that overlap it and show (what would take its
// clicks), described for the failure message.
std::string windowsOver(HWND window)
{
    RECT main{};
    GetWindowRect(window, &main);
    std::string found;
    for (HWND above = GetWindow(window, GW_HWNDPREV); above;
         above = GetWindow(above, GW_HWNDPREV)) {
        DWORD process = 0;
        GetWindowThreadProcessId(above, &process);
        RECT r{}, overlap{};
        if (process != GetCurrentProcessId() || !IsWindowVisible(above) ||
            !GetWindowRect(above, &r) || !IntersectRect(&overlap, &r, &main))
            continue;
        char cls[64] = "";
        GetClassNameA(above, cls, sizeof cls);
        BYTE alpha = 255;
        DWORD flags = 0;
        const LONG_PTR ex = GetWindowLongPtrW(above, GWL_EXSTYLE);
        if (ex & WS_EX_LAYERED)
            GetLayeredWindowAttributes(above, nullptr, &alpha, &flags);
        char line[200];
        std::snprintf(line, sizeof line, "%s at %ld,%ld %ldx%ld ex 0x%lx alpha %u; ", cls, r.left,
                      r.top, r.right - r.left, r.bottom - r.top, static_cast<long>(ex), alpha);
        found += line;
    }
    return found;
}

void sendInput(DWORD type, DWORD flags, WORD key = 0)
{
    INPUT input{};
    input.type = type;
    if (type == INPUT_MOUSE) {
        input.mi.dwFlags = flags;
    } else {
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
    }
    SendInput(1, &input, sizeof input);
}

// The mouse of a drag, from a thread of its own: the system's move loop runs inside the
// window thread's message dispatch until the button goes up. Should the loop outlive the
// release, Escape ends it, so the test cannot hang in there.
struct DragHand {
    POINT from;
    POINT by;
    HANDLE done;
};

DWORD WINAPI dragMouse(void* context)
{
    const DragHand& hand = *static_cast<const DragHand*>(context);
    SetCursorPos(hand.from.x, hand.from.y);
    Sleep(100);
    sendInput(INPUT_MOUSE, MOUSEEVENTF_LEFTDOWN);
    Sleep(200);
    for (int i = 1; i <= 8; ++i) {
        SetCursorPos(hand.from.x + hand.by.x * i / 8, hand.from.y + hand.by.y * i / 8);
        Sleep(50);
    }
    sendInput(INPUT_MOUSE, MOUSEEVENTF_LEFTUP);
    if (WaitForSingleObject(hand.done, 2000) != WAIT_OBJECT_0) {
        sendInput(INPUT_KEYBOARD, 0, VK_ESCAPE);
        sendInput(INPUT_KEYBOARD, KEYEVENTF_KEYUP, VK_ESCAPE);
    }
    return 0;
}

// Drags `window` by its bare top strip; the pump stops at a deadline whatever happens.
void dragBySkin(HWND window, POINT by)
{
    POINT grip{displayScale.toScreen(150), displayScale.toScreen(4)};
    ClientToScreen(window, &grip);
    DragHand hand{grip, by, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, dragMouse, &hand, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The hand needs about a second; the move loop may run inside this pump.
    pumpMessages(1200);
    SetEvent(hand.done);
    const bool ended =
        pumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 5000);
    pumpMessages(300);
    EXPECT_TRUE(ended) << "the drag's mouse thread did not end";
    if (!ended)
        TerminateThread(thread, 1);
    CloseHandle(thread);
    CloseHandle(hand.done);
}

// The skin's bare top strip moves the window through the system's drag. Afterwards the
// window is where the mouse left it and nothing of the program lies over it: not the
// restart panel shown and hidden before, not a tooltip, not a window sized in the
// layout's units at the screen's scale or the other way round.
TEST(ScaledUpdates, ADragLeavesNothingOverTheWindow)
{
    struct Case {
        int dpi;
        bool panelShownBefore;
    };
    for (const Case c : {Case{96, false}, Case{192, false}, Case{96, true}, Case{192, true}}) {
        SCOPED_TRACE(c.dpi);
        SCOPED_TRACE(c.panelShownBefore ? "restart panel shown before" : "no panel");
        displayScale.dpi = c.dpi;
        resetProgramState();
        HWND window = createMainWindow(GetModuleHandleW(nullptr));
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        pumpMessages(300);
        if (c.panelShownBefore) {
            showResetPanel(window, GetDlgItem(window, IDM_HWRESET));
            pumpUntil([] { return resetPanelWindow && IsWindowVisible(resetPanelWindow); }, 2000);
            pumpMessages(300);
            if (resetPanelWindow)
                SendMessageW(resetPanelWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            pumpMessages(200);
        }
        EXPECT_EQ(windowsOver(window), "") << "before the drag";

        RECT start{};
        GetWindowRect(window, &start);
        dragBySkin(window, POINT{40, 24});
        RECT end{};
        GetWindowRect(window, &end);
        std::printf("at %d DPI the window moved by %ld,%ld\n", c.dpi, end.left - start.left,
                    end.top - start.top);
        EXPECT_EQ(windowsOver(window), "") << "after the drag";
        // A click on the bare skin reaches the window again.
        POINT centre{displayScale.toScreen(100), displayScale.toScreen(560)};
        ClientToScreen(window, &centre);
        EXPECT_EQ(WindowFromPoint(centre), window);

        if (c.dpi == 192 && c.panelShownBefore) {
            CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
            saveWindowCapture(window,
                              windowsPathOf(PELORIN_ARTIFACT_DIR "/pelorin-200-dragged.bmp"));
        }
        closeWindow(window);
    }
}

}  // namespace
