// What the dialog, panel and tooltip tests share: one Pelorin main window for the whole
// test program (made the way the program makes it, in a private working directory so its
// settings file stays out of the way), bounded message pumping, and a driver for modal
// dialogs that runs scripted steps from a thread timer inside the dialog's own loop.
#pragma once

#include "app_state.h"
#include "main_window.h"
#include "message_pump.h"
#include "modal_deadline.h"
#include "pelorin_app.h"
#include "startup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui_session {

// The tests of this folder know the shared pump as ui_session::pumpUntil.
using ::pumpUntil;

inline void pumpFor(DWORD milliseconds)
{
    pumpUntil([] { return false; }, milliseconds);
}

// The program's start-up up to its message loop, once per test program. The working
// directory moves to a fresh temporary folder first: the main window writes
// ".\Pelorin.INI" when it goes.
class Session : public ::testing::Environment {
public:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        wchar_t folder[MAX_PATH];
        swprintf(folder, MAX_PATH, L"%lspelorin-ui-%lu", temp, GetCurrentProcessId());
        CreateDirectoryW(folder, nullptr);
        SetCurrentDirectoryW(folder);
        folder_ = folder;

        initializeProgram(GetModuleHandleW(nullptr));
        window_ = createMainWindow(GetModuleHandleW(nullptr));
        pumpFor(200);
    }
    void TearDown() override
    {
        if (window_ && IsWindow(window_))
            DestroyWindow(window_);
        // WM_DESTROY asked for the end of a message loop that is not running.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        DeleteFileW((folder_ + L"\\Pelorin.INI").c_str());
        SetCurrentDirectoryW(L"C:\\");
        RemoveDirectoryW(folder_.c_str());
    }
    static HWND window()
    {
        return mainWindow;
    }

private:
    HWND window_ = nullptr;
    std::wstring folder_;
};

// The app of the session's main window.
inline PelorinApp& app()
{
    return *pelorinAppOf(Session::window());
}

// Drives one modal dialog: every tick of a thread timer (running inside the dialog's
// modal loop) runs the next step once `dialog()` names a window. Steps see the dialog's
// handle; the last one is expected to end the dialog. A dialog still open well after the
// last step is closed so a failing test cannot hang, and so is one that never gets through
// its steps (or never opens) within a deadline: the failure says which step it waited for.
class ModalScript {
public:
    using Step = std::function<void(HWND dialog)>;

    ModalScript(std::function<HWND()> dialog, std::vector<Step> steps)
        : dialog_(std::move(dialog)), steps_(std::move(steps))
    {}

    template <typename Run>
    INT_PTR run(Run runDialog)
    {
        active_ = this;
        next_ = 0;
        idleTicks_ = 0;
        timedOut_ = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, onTick);
        INT_PTR result = 0;
        {
            ModalDeadline deadline("the scripted dialog to take its " +
                                       std::to_string(steps_.size()) + " steps and close",
                                   kDeadlineMs + kStepMs * static_cast<DWORD>(steps_.size()));
            result = runDialog();
            if (deadline.expired()) {
                timedOut_ = true;
                ADD_FAILURE() << deadline.report() << "; it had taken " << next_ << " of them";
            }
        }
        KillTimer(nullptr, timer);
        active_ = nullptr;
        return result;
    }

    bool finished() const
    {
        return next_ == steps_.size() && !timedOut_;
    }
    bool timedOut() const
    {
        return timedOut_;
    }

private:
    static constexpr UINT kTickMs = 30;
    static constexpr int kGraceTicks = 200;  // about 6 s
    // The whole script: past the grace after the last step, short against CTest's timeout.
    static constexpr DWORD kDeadlineMs = 10000;
    static constexpr DWORD kStepMs = 1000;

    static void CALLBACK onTick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalScript* self = active_;
        if (!self)
            return;
        HWND dialog = self->dialog_();
        if (dialog && self->next_ < self->steps_.size()) {
            // One step per tick, so that what a step posted is handled before the next.
            Step& step = self->steps_[self->next_++];
            step(dialog);
            return;
        }
        if (++self->idleTicks_ > kGraceTicks && dialog) {
            self->timedOut_ = true;
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
    }

    std::function<HWND()> dialog_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int idleTicks_ = 0;
    bool timedOut_ = false;
    static inline ModalScript* active_ = nullptr;
};

}  // namespace ui_session
