// Orvane's message boxes open centred over the window they speak for, kept on its monitor's
// work area, not at the centre of the screen; a box without an owner still opens.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "message_boxes.h"
#include "modal_deadline.h"

namespace {

struct Seen {
    bool found = false;
    RECT box{};
};
Seen seen;

void CALLBACK answerBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindWindowW(L"#32770", L"Placement");
    if (box == nullptr)
        return;
    KillTimer(nullptr, timer);
    seen.found = true;
    GetWindowRect(box, &seen.box);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

HWND makeOwner(int x, int y, int width, int height)
{
    HWND window =
        CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width,
                        height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return window;
}

RECT workAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

}  // namespace

TEST(MessageBoxPlacement, OpensOverItsOwnerInsideTheWorkArea)
{
    struct Case {
        const char* name;
        int x, y;
        bool centred;  // false: the owner hangs over the screen's edge, the box stays inside
    };
    const Case cases[] = {{"owner off the screen's centre", 40, 60, true},
                          {"owner over the bottom right edge", 20000, 20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = makeOwner(c.x, c.y, 400, 300);
        ASSERT_NE(owner, nullptr);
        RECT ownerRect{};
        GetWindowRect(owner, &ownerRect);
        seen = Seen{};
        ASSERT_NE(SetTimer(nullptr, 0, 50, answerBox), 0u);
        int answer = 0;
        {
            ModalDeadline deadline("the message box \"Placement\" to open and be answered");
            answer = showMessageBox(owner, L"Where does this open?", L"Placement", MB_OK);
            EXPECT_FALSE(deadline.expired()) << deadline.report();
        }
        EXPECT_EQ(answer, IDOK);
        ASSERT_TRUE(seen.found);
        const RECT work = workAreaOf(owner);
        EXPECT_GE(seen.box.left, work.left);
        EXPECT_GE(seen.box.top, work.top);
        EXPECT_LE(seen.box.right, work.right);
        EXPECT_LE(seen.box.bottom, work.bottom);
        if (c.centred) {
            const int boxX = (seen.box.left + seen.box.right) / 2;
            const int boxY = (seen.box.top + seen.box.bottom) / 2;
            EXPECT_NEAR(boxX, (ownerRect.left + ownerRect.right) / 2, 2);
            EXPECT_NEAR(boxY, (ownerRect.top + ownerRect.bottom) / 2, 2);
        }
        DestroyWindow(owner);
    }
    // Without an owner the box still opens and answers.
    seen = Seen{};
    ASSERT_NE(SetTimer(nullptr, 0, 50, answerBox), 0u);
    ModalDeadline deadline("the ownerless message box to open and be answered");
    EXPECT_EQ(showMessageBox(nullptr, L"No owner", L"Placement", MB_OK), IDOK);
    EXPECT_FALSE(deadline.expired()) << deadline.report();
    EXPECT_TRUE(seen.found);
}
