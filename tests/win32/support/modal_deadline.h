// A deadline on a modal dialog a test drives (a dialog box, a message box): when it is still
// open at the deadline, every dialog this thread has open is ended with IDCANCEL, innermost
// first, so the modal loop the test started returns and the test fails with words instead of
// waiting for CTest's timeout.
//
// Arm it on the test's thread before opening the dialog; it works from a thread timer, so it
// runs inside the dialog's own modal loop.
#pragma once

#include <windows.h>

#include <string>

// Long enough for a loaded machine, short against CTest's timeout.
constexpr DWORD kModalDeadlineMs = 8000;

class ModalDeadline {
public:
    // `waitingFor` says what the test waits for ("the preview's Set Clock to close it").
    explicit ModalDeadline(std::string waitingFor, DWORD deadlineMs = kModalDeadlineMs);
    ~ModalDeadline();
    ModalDeadline(const ModalDeadline&) = delete;
    ModalDeadline& operator=(const ModalDeadline&) = delete;

    bool expired() const
    {
        return expired_;
    }
    // For the failure message: what was waited for, how long, and which dialogs were closed.
    std::string report() const;

private:
    static void CALLBACK onDeadline(HWND, UINT, UINT_PTR id, DWORD);
    void closeDialogs();

    std::string waitingFor_;
    DWORD deadlineMs_;
    UINT_PTR timer_ = 0;
    bool expired_ = false;
    std::string closed_;  // the captions of what was ended
    ModalDeadline* outer_ = nullptr;
};
