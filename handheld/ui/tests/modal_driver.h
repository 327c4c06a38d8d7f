// Plays the user's part in a modal sheet or dialog of this thread: a thread timer, served by
// the modal loop itself, waits for the window with the given caption and hands it to the
// script, which sets controls and presses a button. A window still open after the time
// limit is cancelled, so a fault ends the test instead of hanging it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

class ModalDriver {
public:
    using Script = std::function<void(HWND window)>;

    // Runs `open` (which shows the modal window and returns when it closes) with `script`
    // applied to the window once it is up. False when the window never appeared or had to be
    // cancelled.
    static bool run(const wchar_t* caption, const std::function<void()>& open, Script script,
                    DWORD limitMs = 20000)
    {
        ModalDriver& d = current();
        d.caption_ = caption;
        d.script_ = std::move(script);
        d.found_ = false;
        d.cancelled_ = false;
        d.start_ = GetTickCount();
        d.limit_ = limitMs;
        UINT_PTR timer = SetTimer(nullptr, 0, 20, tick);
        open();
        KillTimer(nullptr, timer);
        return d.found_ && !d.cancelled_;
    }

    // The window of this thread with the caption, else nullptr.
    static HWND findThreadWindow(const wchar_t* caption)
    {
        struct Search {
            const wchar_t* caption;
            HWND found;
        } search{caption, nullptr};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                wchar_t text[128] = {};
                GetWindowTextW(window, text, 128);
                if (IsWindowVisible(window) && std::wstring(text) == s->caption) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    static ModalDriver& current()
    {
        static ModalDriver driver;
        return driver;
    }

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalDriver& d = current();
        HWND window = findThreadWindow(d.caption_.c_str());
        if (window != nullptr && !d.found_) {
            d.found_ = true;
            Script script = std::move(d.script_);
            d.script_ = nullptr;
            script(window);  // may run a page's command, with its waits, inside this tick
            return;
        }
        if (GetTickCount() - d.start_ > d.limit_ && window != nullptr) {
            d.cancelled_ = true;
            // A sheet ends through its Cancel button, a dialog through IDCANCEL.
            SendMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        }
    }

    std::wstring caption_;
    Script script_;
    bool found_ = false;
    bool cancelled_ = false;
    DWORD start_ = 0;
    DWORD limit_ = 0;
};

// Button clicks and list choices the way a user makes them.
inline void clickButton(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A click on one of the property sheet's own buttons (IDOK, IDCANCEL) under its pages: the
// button tells the sheet, which applies or drops the page in front before it closes.
inline void clickSheetButton(HWND sheet, int id)
{
    SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(sheet, id)));
}

// Selects the entry with exactly this text; false when the list has none.
inline bool chooseListText(HWND dialog, int id, const wchar_t* text)
{
    HWND list = GetDlgItem(dialog, id);
    LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text));
    if (index == CB_ERR)
        return false;
    SendMessageW(list, CB_SETCURSEL, index, 0);
    return true;
}

inline std::wstring listSelection(HWND dialog, int id)
{
    HWND list = GetDlgItem(dialog, id);
    LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return L"<none>";
    wchar_t text[256] = {};
    if (SendMessageW(list, CB_GETLBTEXTLEN, index, 0) < 256)
        SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

inline std::wstring itemText(HWND dialog, int id)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}
