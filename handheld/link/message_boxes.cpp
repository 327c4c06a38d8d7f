#include "message_boxes.h"

#include <atomic>

namespace {

std::atomic<MessageBoxHandler> installedHandler{nullptr};

// The box being opened on this thread and the window it goes over. A box of another thread
// has hooks of its own.
thread_local HHOOK placingHook = nullptr;
thread_local HWND placingOver = nullptr;

// The box's first activation: it exists, has its size and is not yet shown moved.
LRESULT CALLBACK placeBox(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = placingHook;
    if (code == HCBT_ACTIVATE && hook != nullptr) {
        placingHook = nullptr;
        UnhookWindowsHookEx(hook);
        if (placingOver != nullptr && IsWindow(placingOver))
            centreOverWindow(reinterpret_cast<HWND>(wParam), placingOver);
        return 0;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int showMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    MessageBoxHandler handler = installedHandler.load();
    if (handler != nullptr)
        return handler(owner, text, caption, type);
    // The system puts a box at the centre of the screen; the program's boxes open over the
    // window they speak for, as its dialogs do.
    HWND over = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (over != nullptr && placingHook == nullptr) {
        placingOver = over;
        placingHook = SetWindowsHookExW(WH_CBT, placeBox, nullptr, GetCurrentThreadId());
    }
    const int answer = MessageBoxW(owner, text, caption, type);
    if (placingHook != nullptr) {
        UnhookWindowsHookEx(placingHook);
        placingHook = nullptr;
    }
    return answer;
}

void setMessageBoxHandler(MessageBoxHandler handler)
{
    installedHandler.store(handler);
}

void centreOverWindow(HWND window, HWND over)
{
    RECT target{}, rect{};
    if (over == nullptr || !GetWindowRect(over, &target) || !GetWindowRect(window, &rect))
        return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int x = target.left + (target.right - target.left - width) / 2;
    int y = target.top + (target.bottom - target.top - height) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        if (x + width > work.right)
            x = work.right - width;
        if (y + height > work.bottom)
            y = work.bottom - height;
        if (x < work.left)
            x = work.left;
        if (y < work.top)
            y = work.top;
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
