// The shared Win32 test support keeps the promises the tests build on: a wait that leaves
// the thread's quit request for its owner, device notices that carry any port name whole,
// and texts and paths the programs under Wine can be given.
#include "device_notices.h"
#include "message_pump.h"
#include "test_texts.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <dbt.h>

#include <cstddef>
#include <string>

namespace {

TEST(MessagePump, QuitEndsTheWaitAndStaysForTheLoopThatOwnsTheThread)
{
    PostQuitMessage(7);
    int checks = 0;
    const DWORD start = GetTickCount();
    EXPECT_FALSE(pumpUntil(
        [&] {
            ++checks;
            return false;
        },
        5000));
    EXPECT_LT(GetTickCount() - start, 2000u) << "the wait ran on past the quit request";
    EXPECT_EQ(checks, 1);

    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(quit.wParam, 7u);

    discardQuitRequest();
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    // With the request gone, waits carry out messages again.
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    EXPECT_TRUE(pumpUntil(
        [] {
            MSG left;
            return !PeekMessageW(&left, nullptr, WM_APP, WM_APP, PM_NOREMOVE);
        },
        2000));
}

TEST(MessagePump, TimesOutWhenNothingHappens)
{
    const DWORD start = GetTickCount();
    EXPECT_FALSE(pumpUntil([] { return false; }, 200));
    EXPECT_GE(GetTickCount() - start, 190u);
}

std::wstring noticedName;
UINT noticedEvent = 0;
DWORD noticedSize = 0;

LRESULT CALLBACK noticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        noticedEvent = static_cast<UINT>(wParam);
        noticedSize = header->dbch_size;
        if (header->dbch_devicetype == DBT_DEVTYP_PORT)
            noticedName = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(lParam)->dbcp_name;
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(DeviceNotices, CarryThePortNameWholeWhateverItsLength)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = noticeProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PortNoticeListener";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    const std::wstring names[] = {L"COM5", std::wstring(300, L'X')};
    for (const std::wstring& name : names) {
        SCOPED_TRACE(name.size());
        sendPortNotice(window, DBT_DEVICEREMOVECOMPLETE, name.c_str());
        EXPECT_EQ(noticedEvent, static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE));
        EXPECT_EQ(noticedName, name);
        EXPECT_EQ(noticedSize,
                  offsetof(DEV_BROADCAST_PORT_W, dbcp_name) + (name.size() + 1) * sizeof(wchar_t));
    }
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

TEST(TestTexts, NarrowKeepsAsciiAndMarksTheRest)
{
    EXPECT_EQ(narrow(L"COM3: 9600"), "COM3: 9600");
    EXPECT_EQ(narrow(L"48\u00B007'"), "48?07'");
    EXPECT_EQ(narrow(L"\u0141\u0100"), "??") << "wide units must not shrink to their low byte";
}

TEST(TestTexts, UnixPathsGetWinesDriveAndPathsWithADriveKeepTheirs)
{
    EXPECT_EQ(windowsPathOf("/tmp/build/Pelorin.exe"), L"Z:\\tmp\\build\\Pelorin.exe");
    EXPECT_EQ(windowsPathOf("C:/users/Pelorin.INI"), L"C:\\users\\Pelorin.INI");
    EXPECT_EQ(windowsPathOf("relative/file"), L"relative\\file");
    EXPECT_EQ(windowsPathOf(std::string("/tmp/a b/c")), L"Z:\\tmp\\a b\\c");
}

}  // namespace
