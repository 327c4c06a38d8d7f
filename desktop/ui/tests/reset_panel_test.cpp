// The restart panel over the real main window: its bubble shape and place above the HW
// Reset button, the fade, the choice that survives hiding, docking while the main window
// moves, and the restart commands as the receiver side of a virtual COM port sees them.
#include "ui_session_fixture.h"

#include "app_state.h"
#include "dialog_ids.h"
#include "receiver_connection.h"
#include "reset_panel.h"
#include "resource_ids.h"
#include "virtual_receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] ::testing::Environment* const session =
    ::testing::AddGlobalTestEnvironment(new ui_session::Session);

HWND mainWin()
{
    return ui_session::Session::window();
}
HWND resetButton()
{
    return GetDlgItem(mainWin(), IDM_HWRESET);
}

void pressHwReset()
{
    SendMessageW(mainWin(), WM_COMMAND, IDM_HWRESET, 0);
}

// One tick of the fade timer, delivered the way the timer delivers it.
void fadeTick()
{
    SendMessageW(resetPanelWindow, WM_TIMER, TIMER_FADE, 0);
}

void fadeIn()
{
    for (int i = 0; i < 6; ++i)
        fadeTick();
}

BYTE appliedAlpha()
{
    BYTE alpha = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(resetPanelWindow, nullptr, &alpha, &flags);
    return alpha;
}

void panelCommand(int id)
{
    SendMessageW(resetPanelWindow, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

int checkedChoice()
{
    for (int id :
         {IDC_RESET_HOT_START, IDC_RESET_WARM_START, IDC_RESET_COLD_START, IDC_RESET_FACTORY})
        if (IsDlgButtonChecked(resetPanelWindow, id) == BST_CHECKED)
            return id;
    return 0;
}

void moveMain(int x, int y)
{
    SetWindowPos(mainWin(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

RECT windowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

std::vector<DWORD> pauses;
void recordPause(DWORD milliseconds)
{
    pauses.push_back(milliseconds);
}

// What reached the satellite hook: a clear arrives as an all-zero record.
struct GsvRecorder {
    static inline std::vector<GsvData> seen;
    static void hook(const GsvData* gsv)
    {
        seen.push_back(*gsv);
    }
};

class ResetPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(mainWin(), nullptr);
        moveMain(0, 0);
        if (resetPanelWindow)
            panelCommand(IDCANCEL);
        deviceId = kDeviceIdSirf;
    }
};

// With the HW Reset button at (637,512) of a main window at the screen origin, the panel
// spans (450,362) to (700,512): a rounded body and a tail whose tip touches the top centre
// of the button. (A rounded-rectangle region leaves out its last column and row, so the
// body covers 249 x 119 pixels and the tail's first row joins it without overlap.)
TEST_F(ResetPanelTest, BubbleSitsAboveTheButtonWithItsTailOnTheButtonsTopCentre)
{
    const RECT button = windowRect(resetButton());
    ASSERT_EQ(button.left, 637);
    ASSERT_EQ(button.top, 512);
    ASSERT_EQ(button.right - button.left, 28);

    pressHwReset();
    ASSERT_NE(resetPanelWindow, nullptr);
    const RECT panel = windowRect(resetPanelWindow);
    EXPECT_EQ(panel.left, 450);
    EXPECT_EQ(panel.top, 362);
    EXPECT_EQ(panel.right, 700);
    EXPECT_EQ(panel.bottom, 512);
    EXPECT_EQ(GetWindowLongPtrW(resetPanelWindow, GWL_EXSTYLE),
              static_cast<LONG_PTR>(WS_EX_LAYERED));

    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(resetPanelWindow, shape), ERROR);
    RECT box{};
    GetRgnBox(shape, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 249);
    EXPECT_EQ(box.bottom, 150);

    struct Probe {
        int x, y;
        bool inside;
        const char* what;
    };
    const int tipX = 651 - panel.left;  // the button's top centre, in panel pixels
    const Probe probes[] = {
        {125, 60, true, "body"},
        {0, 0, false, "rounded corner"},
        {248, 118, false, "rounded corner at the body's foot"},
        {248, 60, true, "the body's last column"},
        {125, 118, true, "the body's last row"},
        {10, 125, false, "below the body, left of the tail"},
        {tipX, 149, true, "the tail's lowest pixel"},
        {tipX - 1, 149, false, "left of the tail's tip"},
        {tipX + 2, 149, false, "right of the tail's tip"},
        {tipX + 5, 130, true, "inside the tail"},
        {tipX + 5, 119, true, "the tail's first row, under the body"},
        {tipX - 5, 119, false, "beside the tail's first row"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PtInRegion(shape, p.x, p.y) != FALSE, p.inside)
            << p.what << " (" << p.x << "," << p.y << ")";
    DeleteObject(shape);
    EXPECT_EQ(panel.left + tipX, 651);
    EXPECT_EQ(panel.top + box.bottom, 512);
}

// From rest the panel shows at opacity 15 on the first tick, reaches 255 on the sixth,
// stops the fade and is back at 15 for the next showing.
TEST_F(ResetPanelTest, FadeShowsAtFifteenReachesFullOpacityInSixTicksAndRestsAtFifteen)
{
    pressHwReset();
    ASSERT_NE(resetPanelWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(resetPanelWindow));
    EXPECT_EQ(panelAlpha, kPanelRestAlpha);

    std::vector<int> applied;
    std::vector<bool> visible;
    for (int i = 0; i < 6; ++i) {
        fadeTick();
        applied.push_back(appliedAlpha());
        visible.push_back(IsWindowVisible(resetPanelWindow) != FALSE);
    }
    EXPECT_EQ(applied, (std::vector<int>{15, 63, 111, 159, 207, 255}));
    EXPECT_EQ(visible, std::vector<bool>(6, true));
    EXPECT_EQ(panelAlpha, kPanelRestAlpha);
    // The sixth tick stopped the timer.
    EXPECT_FALSE(KillTimer(resetPanelWindow, TIMER_FADE));
}

// The fade runs on its own 100 ms timer once the button is pressed.
TEST_F(ResetPanelTest, FadeTimerBringsThePanelToFullOpacity)
{
    pressHwReset();
    EXPECT_TRUE(ui_session::pumpUntil(
        [] {
            return IsWindowVisible(resetPanelWindow) && appliedAlpha() == 255 &&
                   panelAlpha == kPanelRestAlpha;
        },
        3000));
}

// Pressing HW Reset while the panel is visible changes nothing; once hidden, the next
// press re-places it at the button and fades it in again from 15 (also when the hide cut
// a fade short).
TEST_F(ResetPanelTest, HwResetWhileVisibleDoesNothingAndAfterHidingFadesInAgain)
{
    pressHwReset();
    fadeIn();
    ASSERT_TRUE(IsWindowVisible(resetPanelWindow));
    HWND panel = resetPanelWindow;
    const RECT shown = windowRect(panel);

    // Knock the panel off its place; a press while visible must not re-place it.
    SetWindowPos(panel, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pressHwReset();
    EXPECT_EQ(windowRect(panel).left, 10);
    EXPECT_FALSE(KillTimer(panel, TIMER_FADE));

    panelCommand(IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(panel));
    pressHwReset();
    EXPECT_EQ(resetPanelWindow, panel);  // reused, not made again
    EXPECT_EQ(windowRect(panel).left, shown.left);
    EXPECT_EQ(windowRect(panel).top, shown.top);
    EXPECT_FALSE(IsWindowVisible(panel));

    // Hidden in the middle of the fade, then shown again: it still comes up.
    fadeTick();
    fadeTick();
    fadeTick();
    panelCommand(IDCANCEL);
    pressHwReset();
    fadeTick();
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(appliedAlpha(), kPanelRestAlpha);
    fadeTick();
    fadeTick();
    fadeTick();
    fadeTick();
    fadeTick();
    EXPECT_EQ(appliedAlpha(), 255);
    EXPECT_EQ(panelAlpha, kPanelRestAlpha);
}

// "Hot Start" is chosen on a first showing; a choice made by clicking stays chosen (and
// alone) after the panel was hidden and shown again.
TEST_F(ResetPanelTest, ChoiceSurvivesHiding)
{
    pressHwReset();
    fadeIn();
    EXPECT_EQ(checkedChoice(), IDC_RESET_HOT_START);
    SendDlgItemMessageW(resetPanelWindow, IDC_RESET_COLD_START, BM_CLICK, 0, 0);
    EXPECT_EQ(checkedChoice(), IDC_RESET_COLD_START);
    EXPECT_EQ(IsDlgButtonChecked(resetPanelWindow, IDC_RESET_HOT_START),
              static_cast<UINT>(BST_UNCHECKED));
    panelCommand(IDCANCEL);
    pressHwReset();
    fadeIn();
    EXPECT_EQ(checkedChoice(), IDC_RESET_COLD_START);
    CheckRadioButton(resetPanelWindow, IDC_RESET_HOT_START, IDC_RESET_FACTORY, IDC_RESET_HOT_START);
}

// Moving the main window moves the panel, shown or hidden, by the same offset.
TEST_F(ResetPanelTest, MovingTheMainWindowMovesThePanelByTheSameOffset)
{
    pressHwReset();
    fadeIn();
    const RECT start = windowRect(resetPanelWindow);
    struct Move {
        int x, y;
        bool hidden;
    };
    const Move moves[] = {{100, 50, false}, {30, 200, false}, {130, 70, true}, {0, 0, true}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.x * 1000 + m.y);
        if (m.hidden)
            panelCommand(IDCANCEL);
        moveMain(m.x, m.y);
        const RECT now = windowRect(resetPanelWindow);
        EXPECT_EQ(now.left - start.left, m.x);
        EXPECT_EQ(now.top - start.top, m.y);
        EXPECT_EQ(now.right - now.left, kPanelWidth);
        EXPECT_EQ(IsWindowVisible(resetPanelWindow) != FALSE, !m.hidden);
    }
}

COLORREF screenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Once shown the panel is the bubble in its light face colour with a black outline two
// pixels wide that follows the bubble, tail included.
TEST_F(ResetPanelTest, PaintsTheFaceWithABlackOutlineAlongTheBubble)
{
    pressHwReset();
    fadeIn();
    ASSERT_TRUE(IsWindowVisible(resetPanelWindow));
    UpdateWindow(resetPanelWindow);
    ui_session::pumpFor(300);
    const RECT panel = windowRect(resetPanelWindow);
    const COLORREF face = RGB(255, 255, 225), black = RGB(0, 0, 0);
    struct Probe {
        int x, y;
        COLORREF colour;
        const char* what;
    };
    const Probe probes[] = {
        {150, 100, face, "face"},
        {125, 0, black, "outline, top row"},
        {125, 1, black, "outline, second row"},
        {125, 2, face, "inside the outline"},
        {0, 60, black, "outline, left column"},
        {201, 148, black, "outline at the tail's tip"},
        {203, 125, face, "inside the tail"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(screenPixel(panel.left + p.x, panel.top + p.y), p.colour) << p.what;
}

// The panel belongs to the main window; closing it destroys it, and the next press of HW
// Reset makes a fresh one with "Hot Start" chosen again.
TEST_F(ResetPanelTest, ClosedPanelIsMadeAgainByTheNextPress)
{
    pressHwReset();
    fadeIn();
    HWND panel = resetPanelWindow;
    EXPECT_EQ(GetWindow(panel, GW_OWNER), mainWin());
    SendDlgItemMessageW(panel, IDC_RESET_FACTORY, BM_CLICK, 0, 0);
    SendMessageW(panel, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_EQ(resetPanelWindow, nullptr);

    pressHwReset();
    ASSERT_NE(resetPanelWindow, nullptr);
    EXPECT_TRUE(IsWindow(resetPanelWindow));
    EXPECT_EQ(windowRect(resetPanelWindow).left, 450);
    fadeIn();
    EXPECT_TRUE(IsWindowVisible(resetPanelWindow));
    EXPECT_EQ(checkedChoice(), IDC_RESET_HOT_START);
}

// The restart commands as the receiver sees them, byte for byte, for each device type and
// restart kind; an unknown device type sends nothing. Each command is followed by a pause
// of three transmission times at the configured rate, and a cold start empties the
// satellite display.
class ResetPanelCommandTest : public ResetPanelTest {
protected:
    void SetUp() override
    {
        ResetPanelTest::SetUp();
        ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under ptybridge --ports 1";
        ASSERT_TRUE(receiver.ok());
        std::memset(portSettings.portName, 0, sizeof portSettings.portName);
        lstrcpynW(portSettings.portName, receiver.comName().c_str(), kPortNameLength);
        portSettings.baudRate = 9600;
        ASSERT_TRUE(serialPort.open(portSettings)) << "error " << serialPort.lastError.load();
        savedGsvHook = decoder.onGsv;
        drainPause = recordPause;
        // The user agrees to a factory reset unless a test says otherwise.
        confirmFactoryReset = [](HWND) {
            return true;
        };
        pauses.clear();
        GsvRecorder::seen.clear();
    }
    void TearDown() override
    {
        decoder.onGsv = savedGsvHook;
        if (portIsOpen())
            serialPort.close();
        deviceId = kDeviceIdSirf;
    }

    // Shows the panel, chooses `choice` and presses OK, as the user does.
    void restart(int choice)
    {
        pressHwReset();
        fadeIn();
        SendDlgItemMessageW(resetPanelWindow, choice, BM_CLICK, 0, 0);
        panelCommand(IDOK);
        EXPECT_FALSE(IsWindowVisible(resetPanelWindow));
    }

    // After a case that must send nothing, a known command proves the line stayed silent:
    // it has to be the very next thing the receiver sees.
    void expectSilenceThenMarker()
    {
        deviceId = kDeviceIdMediaTek;
        restart(IDC_RESET_HOT_START);
        const std::string marker = "$PMTK101*32\r\n";
        EXPECT_EQ(receiver.receiveCount(marker.size(), 3000), marker);
    }

    VirtualReceiver receiver{1};
    GsvHook savedGsvHook = nullptr;
};

TEST_F(ResetPanelCommandTest, EachRestartReachesTheReceiverInItsFamilysForm)
{
    struct Case {
        DWORD device;
        int choice;
        const char* sentence;  // nullptr: nothing is sent
        bool clears;
    };
    const Case cases[] = {
        {kDeviceIdSirf, IDC_RESET_HOT_START, "$PSRF101,0,0,0,96250,0,0,12,1*1D\r\n", false},
        {kDeviceIdSirf, IDC_RESET_WARM_START, "$PSRF101,0,0,0,96250,0,0,12,2*1E\r\n", false},
        {kDeviceIdSirf, IDC_RESET_COLD_START, "$PSRF101,0,0,0,96250,0,0,12,4*18\r\n", true},
        {kDeviceIdSirf, IDC_RESET_FACTORY, "$PSRF101,0,0,0,96250,0,0,12,8*14\r\n", false},
        {kDeviceIdMediaTek, IDC_RESET_HOT_START, "$PMTK101*32\r\n", false},
        {kDeviceIdMediaTek, IDC_RESET_WARM_START, "$PMTK102*31\r\n", false},
        {kDeviceIdMediaTek, IDC_RESET_COLD_START, "$PMTK103*30\r\n", true},
        {kDeviceIdMediaTek, IDC_RESET_FACTORY, "$PMTK104*37\r\n", false},
        {12345, IDC_RESET_COLD_START, nullptr, true},
        {12345, IDC_RESET_HOT_START, nullptr, false},
        {0, IDC_RESET_FACTORY, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.device) + " choice " + std::to_string(c.choice));
        deviceId = c.device;
        pauses.clear();
        GsvRecorder::seen.clear();
        decoder.onGsv = GsvRecorder::hook;
        restart(c.choice);
        if (c.sentence) {
            const std::string expected = c.sentence;
            EXPECT_EQ(receiver.receiveCount(expected.size(), 3000), expected);
            // 34 bytes at 9600 baud pause 106 ms, 13 bytes 40 ms.
            EXPECT_EQ(pauses,
                      std::vector<DWORD>{static_cast<DWORD>(expected.size() * 30000 / 9600)});
        } else {
            EXPECT_TRUE(pauses.empty());
        }
        ASSERT_EQ(GsvRecorder::seen.size(), c.clears ? 1u : 0u);
        if (c.clears) {
            const GsvData empty{};
            EXPECT_EQ(std::memcmp(&GsvRecorder::seen[0], &empty, sizeof empty), 0);
        }
        if (!c.sentence) {
            decoder.onGsv = savedGsvHook;
            expectSilenceThenMarker();
        }
    }
}

// A cold start empties the dashboard's satellite table through the program's own hook.
TEST_F(ResetPanelCommandTest, ColdStartEmptiesTheSatelliteTable)
{
    dashboard.satellites.satellitesInView = 2;
    dashboard.satellites.slots[0].prn = 7;
    dashboard.satellites.slots[1].prn = 19;
    restart(IDC_RESET_COLD_START);
    const std::string expected = "$PSRF101,0,0,0,96250,0,0,12,4*18\r\n";
    EXPECT_EQ(receiver.receiveCount(expected.size(), 3000), expected);
    EXPECT_EQ(dashboard.satellites.satellitesInView, 0);
    EXPECT_EQ(dashboard.satellites.slots[0].prn, 0);
    EXPECT_EQ(dashboard.satellites.slots[1].prn, 0);
}

// OK with the port closed sends nothing and clears nothing, and says why instead of hiding as
// if the receiver had restarted; with the port open nothing is said.
TEST_F(ResetPanelCommandTest, OkWithThePortClosedSendsAndClearsNothing)
{
    static std::vector<std::wstring> refusals;
    refusals.clear();
    const RestartRefusalNotice savedNotice = tellRestartRefused;
    tellRestartRefused = [](HWND, const wchar_t* why) {
        refusals.push_back(why);
    };
    serialPort.close();
    decoder.onGsv = GsvRecorder::hook;
    restart(IDC_RESET_COLD_START);
    EXPECT_TRUE(GsvRecorder::seen.empty());
    EXPECT_TRUE(pauses.empty());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], L"No receiver is connected.");
    EXPECT_EQ(sendPaced("$PMTK101*32\r\n", 13), 0u);
    decoder.onGsv = savedGsvHook;

    ASSERT_TRUE(serialPort.open(portSettings));
    expectSilenceThenMarker();
    EXPECT_EQ(refusals.size(), 1u) << "a restart that was sent is not refused";
    tellRestartRefused = savedNotice;
}

// The pause is capped at 500 ms, and a baud rate of 0 (a hand-edited settings file) gets
// the cap instead of a division by zero.
TEST_F(ResetPanelCommandTest, PauseIsCappedAndSurvivesAZeroBaudRate)
{
    struct Case {
        DWORD baud;
        DWORD pause;
    };
    const Case cases[] = {{9600, 40}, {4800, 81}, {57600, 6}, {300, 500}, {0, 500}};
    const std::string command = "$PMTK101*32\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        portSettings.baudRate = c.baud;
        pauses.clear();
        EXPECT_EQ(sendPaced(command.c_str(), static_cast<DWORD>(command.size())), command.size());
        EXPECT_EQ(pauses, std::vector<DWORD>{c.pause});
        EXPECT_EQ(receiver.receiveCount(command.size(), 3000), command);
    }
    portSettings.baudRate = 9600;
}

}  // namespace

namespace {

int factoryQuestions = 0;

}  // namespace

// A factory restart erases the receiver's settings: it is sent only once the user agreed,
// and the other restarts ask nothing.
TEST_F(ResetPanelCommandTest, FactoryResetAsksFirstAndARefusalSendsNothing)
{
    deviceId = kDeviceIdMediaTek;
    factoryQuestions = 0;
    confirmFactoryReset = [](HWND) {
        ++factoryQuestions;
        return false;
    };
    restart(IDC_RESET_FACTORY);
    EXPECT_EQ(factoryQuestions, 1);
    restart(IDC_RESET_WARM_START);
    EXPECT_EQ(factoryQuestions, 1) << "only the factory reset asks";
    const std::string warm = "$PMTK102*31\r\n";
    EXPECT_EQ(receiver.receiveCount(warm.size(), 3000), warm) << "the refused reset sent nothing";

    confirmFactoryReset = [](HWND) {
        ++factoryQuestions;
        return true;
    };
    restart(IDC_RESET_FACTORY);
    EXPECT_EQ(factoryQuestions, 2);
    const std::string factory = "$PMTK104*37\r\n";
    EXPECT_EQ(receiver.receiveCount(factory.size(), 3000), factory);
}

// Every control of the panel shows whole inside the bubble's body.
TEST_F(ResetPanelTest, EveryControlShowsWholeInsideTheBubble)
{
    pressHwReset();
    fadeIn();
    HRGN bubble = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(resetPanelWindow, bubble), ERROR);
    const RECT panel = windowRect(resetPanelWindow);
    for (int id : {IDC_RESET_HOT_START, IDC_RESET_WARM_START, IDC_RESET_COLD_START,
                   IDC_RESET_FACTORY, IDOK, IDCANCEL}) {
        const RECT r = windowRect(GetDlgItem(resetPanelWindow, id));
        ASSERT_LT(r.left, r.right) << id;
        for (const POINT corner : {POINT{r.left, r.top}, POINT{r.right - 1, r.top},
                                   POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.bottom - 1}})
            EXPECT_TRUE(PtInRegion(bubble, corner.x - panel.left, corner.y - panel.top))
                << "control " << id << " corner " << corner.x - panel.left << ","
                << corner.y - panel.top;
        // Captions fit their control.
        wchar_t caption[32] = L"";
        GetWindowTextW(GetDlgItem(resetPanelWindow, id), caption, 32);
        HDC dc = GetDC(resetPanelWindow);
        HGDIOBJ old = SelectObject(
            dc, reinterpret_cast<HFONT>(SendMessageW(resetPanelWindow, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &extent);
        SelectObject(dc, old);
        ReleaseDC(resetPanelWindow, dc);
        const int room = (r.right - r.left) - (id == IDOK || id == IDCANCEL ? 8 : 20);
        EXPECT_LE(extent.cx, room) << "caption of control " << id;
    }
    DeleteObject(bubble);
    panelCommand(IDCANCEL);
}
