#include "modal_deadline.h"

#include <utility>
#include <vector>

#include "test_texts.h"

namespace {

// The innermost deadline armed on this thread; an outer one waits its turn.
thread_local ModalDeadline* armed = nullptr;

bool isDialog(HWND window)
{
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    return lstrcmpW(name, L"#32770") == 0;
}

BOOL CALLBACK collectDialog(HWND window, LPARAM list)
{
    if (isDialog(window) && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

ModalDeadline::ModalDeadline(std::string waitingFor, DWORD deadlineMs)
    : waitingFor_(std::move(waitingFor)), deadlineMs_(deadlineMs), outer_(armed)
{
    armed = this;
    timer_ = SetTimer(nullptr, 0, deadlineMs_, onDeadline);
}

ModalDeadline::~ModalDeadline()
{
    if (timer_ != 0)
        KillTimer(nullptr, timer_);
    armed = outer_;
}

void CALLBACK ModalDeadline::onDeadline(HWND, UINT, UINT_PTR id, DWORD)
{
    for (ModalDeadline* deadline = armed; deadline; deadline = deadline->outer_) {
        if (deadline->timer_ != id)
            continue;
        KillTimer(nullptr, id);
        deadline->timer_ = 0;
        deadline->expired_ = true;
        deadline->closeDialogs();
        return;
    }
    KillTimer(nullptr, id);
}

void ModalDeadline::closeDialogs()
{
    std::vector<HWND> dialogs;
    EnumThreadWindows(GetCurrentThreadId(), collectDialog, reinterpret_cast<LPARAM>(&dialogs));
    // Top-level windows come in Z order, the newest (innermost modal) first.
    for (HWND dialog : dialogs) {
        wchar_t caption[128] = L"";
        GetWindowTextW(dialog, caption, 128);
        closed_ += (closed_.empty() ? "\"" : ", \"") + narrow(caption) + "\"";
        EndDialog(dialog, IDCANCEL);
    }
}

std::string ModalDeadline::report() const
{
    if (!expired_)
        return "";
    return "still waiting for " + waitingFor_ + " after " + std::to_string(deadlineMs_) + " ms; " +
           (closed_.empty() ? "no dialog was open" : "closed " + closed_);
}
