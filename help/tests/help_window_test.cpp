// The real programs open their help files as a user would: Pelorin's Help button, F1 and its
// right-click menu, and Orvane's help request, each bring up the help window with the file's
// title; a second request brings the same window forward instead of opening another. Under
// Wine the window's pages stay blank (no HTML engine), so the window and its title are what
// is checked here; the files' contents are checked by the help_*_contents tests.
//
// Pelorin runs from the build's bin folder with a private working folder, so it finds
// Pelorin.chm beside itself; Orvane runs from a private copy, with Orvane.chm copied beside it.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_files.h"
#include "program_faces.h"

namespace {

const wchar_t kPelorinHelpTitle[] = L"Tarsel Pelorin Help";
const wchar_t kOrvaneHelpTitle[] = L"Tarsel Pelorin CE Help";
constexpr int kPelorinHelpButton = 40004;
constexpr DWORD kHelpWindowLimitMs = 20000;
// The message the system's keyboard handling sends the focused window for F1 (WM_KEYF1,
// which the headers leave out).
constexpr UINT kKeyF1Message = 0x004D;

// Visible top-level windows with this exact title, in any process.
std::vector<HWND> windowsTitled(const wchar_t* title)
{
    struct Search {
        const wchar_t* title;
        std::vector<HWND> found;
    } search{title, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t text[256] = {};
            GetWindowTextW(window, text, 256);
            if (IsWindowVisible(window) && std::wstring(text) == s->title)
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitForWindowTitled(const wchar_t* title, DWORD timeoutMs)
{
    HWND found = nullptr;
    waitUntil(
        [&] {
            const std::vector<HWND> windows = windowsTitled(title);
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// The help viewer runs as a process of its own that the program started for us: end it by
// the id of the process that owns its window.
void closeHelpViewers(const wchar_t* title)
{
    for (HWND window : windowsTitled(title)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == GetCurrentProcessId() || processId == 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
        if (process) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    waitUntil([&] { return windowsTitled(title).empty(); }, 5000);
}

class HelpWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        closeHelpViewers(kPelorinHelpTitle);
        closeHelpViewers(kOrvaneHelpTitle);
    }
    void TearDown() override
    {
        closeHelpViewers(kPelorinHelpTitle);
        closeHelpViewers(kOrvaneHelpTitle);
    }
};

// How the user asks Pelorin for help: each way must open the help window, and asking again
// must not open a second one.
enum class PelorinAsk { HelpButton, F1Key, ContextMenu };

struct PelorinAskCase {
    const char* name;
    PelorinAsk ask;
};

void ask(PelorinSession& pelorin, PelorinAsk how)
{
    switch (how) {
    case PelorinAsk::HelpButton:
        pelorin.command(kPelorinHelpButton);
        break;
    case PelorinAsk::F1Key: {
        // What the system sends the focused window for the F1 key, here a button of the main
        // window; its default handling turns it into the help request that travels up to the
        // main window. The buttons are made just after the window shows.
        HWND button = nullptr;
        waitUntil(
            [&] {
                button = GetDlgItem(pelorin.window(), kPelorinHelpButton);
                return button != nullptr;
            },
            5000);
        ASSERT_NE(button, nullptr) << "Pelorin has no Help button";
        PostMessageW(button, kKeyF1Message, 0, 0);
        break;
    }
    case PelorinAsk::ContextMenu: {
        // Shift+F10 opens the menu at the window's corner; the first item is Help Topics.
        PostMessageW(pelorin.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pelorin.window()),
                     -1);
        HWND menu = nullptr;
        waitUntil(
            [&] {
                menu = FindWindowW(L"#32768", nullptr);
                return menu != nullptr && IsWindowVisible(menu);
            },
            5000);
        PostMessageW(pelorin.window(), WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(pelorin.window(), WM_KEYDOWN, VK_RETURN, 0);
        break;
    }
    }
}

class PelorinHelp : public HelpWindowTest, public testing::WithParamInterface<PelorinAskCase> {};

TEST_P(PelorinHelp, OpensOneHelpWindow)
{
    PelorinSession pelorin("", L"help");
    ASSERT_TRUE(pelorin.up());

    ASSERT_NO_FATAL_FAILURE(ask(pelorin, GetParam().ask));
    HWND help = waitForWindowTitled(kPelorinHelpTitle, kHelpWindowLimitMs);
    ASSERT_NE(help, nullptr) << "no window titled \"Tarsel Pelorin Help\" appeared";
    DWORD viewer = 0;
    GetWindowThreadProcessId(help, &viewer);
    EXPECT_NE(viewer, pelorin.program().processId()) << "the help runs in a viewer of its own";

    // Asked again, the open window is brought forward; no second viewer starts.
    ask(pelorin, GetParam().ask);
    Sleep(3000);
    EXPECT_EQ(windowsTitled(kPelorinHelpTitle).size(), 1u);
    EXPECT_TRUE(pelorin.program().answers());
}

const PelorinAskCase kPelorinAsks[] = {
    {"HelpButton", PelorinAsk::HelpButton},
    {"F1Key", PelorinAsk::F1Key},
    {"ContextMenu", PelorinAsk::ContextMenu},
};

INSTANTIATE_TEST_SUITE_P(Ways, PelorinHelp, testing::ValuesIn(kPelorinAsks),
                         [](const testing::TestParamInfo<PelorinAskCase>& info) {
                             return std::string(info.param.name);
                         });

// The right-click menu's last item shows the About box with the suite's version.
TEST_F(HelpWindowTest, PelorinAboutBoxShowsTheVersion)
{
    PelorinSession pelorin("", L"about");
    ASSERT_TRUE(pelorin.up());

    PostMessageW(pelorin.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pelorin.window()), -1);
    waitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }, 5000);
    PostMessageW(pelorin.window(), WM_KEYDOWN, VK_UP, 0);
    PostMessageW(pelorin.window(), WM_KEYDOWN, VK_RETURN, 0);

    HWND about = pelorin.program().waitForOwnWindow(L"About Tarsel Pelorin", 10000);
    ASSERT_NE(about, nullptr) << pelorin.program().otherWindowCaptions();
    wchar_t version[64] = {};
    GetDlgItemTextW(about, 1102, version, 64);
    EXPECT_EQ(std::wstring(version), L"Version " PELORIN_TEST_VERSION);
    EXPECT_EQ(GetWindow(about, GW_OWNER), pelorin.window()) << "the box opens over its owner";

    PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(about); }, 5000));
    EXPECT_TRUE(pelorin.program().answers());
}

// Orvane's help request (F1 on the device) opens Orvane.chm beside the program; without the
// file it stays silent, as the device does without its viewer.
TEST_F(HelpWindowTest, OrvaneOpensItsOwnHelpFile)
{
    OrvaneSession orvane("", L"orvane help");
    ASSERT_TRUE(orvane.up());

    PostMessageW(orvane.window(), kKeyF1Message, 0, 0);
    Sleep(3000);
    EXPECT_TRUE(windowsTitled(kOrvaneHelpTitle).empty()) << "opened without a help file";
    EXPECT_EQ(orvane.answerMessageBoxes(), 0);

    std::wstring folder = orvane.recordPath();
    folder.resize(folder.rfind(L'\\'));
    ASSERT_TRUE(copyProgram(windowsPathOf(PELORIN_ORVANE_CHM), folder + L"\\Orvane.chm"));
    PostMessageW(orvane.window(), kKeyF1Message, 0, 0);
    HWND help = waitForWindowTitled(kOrvaneHelpTitle, kHelpWindowLimitMs);
    ASSERT_NE(help, nullptr) << "no window titled \"Tarsel Pelorin CE Help\" appeared";
    EXPECT_TRUE(windowsTitled(kPelorinHelpTitle).empty()) << "Orvane opened Pelorin's help";

    PostMessageW(orvane.window(), kKeyF1Message, 0, 0);
    Sleep(3000);
    EXPECT_EQ(windowsTitled(kOrvaneHelpTitle).size(), 1u);
    EXPECT_TRUE(orvane.program().answers());
}

}  // namespace
