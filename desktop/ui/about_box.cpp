#include "about_box.h"

#include "app_state.h"
#include "main_window.h"
#include "pelorin_version.h"
#include "receiver_sources.h"
#include "source_ids.h"

namespace {

INT_PTR CALLBACK aboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Over the dashboard rather than wherever the system would put it.
        HWND owner = GetWindow(dialog, GW_OWNER);
        RECT ownerRect, dialogRect;
        if (owner && GetWindowRect(owner, &ownerRect) && GetWindowRect(dialog, &dialogRect)) {
            const int width = dialogRect.right - dialogRect.left;
            const int height = dialogRect.bottom - dialogRect.top;
            SetWindowPos(dialog, nullptr,
                         ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
                         ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

void showAboutBox(HWND owner)
{
    DialogBoxParamW(appInstance, MAKEINTRESOURCEW(IDD_ABOUT_BOX), owner, aboutBoxProc, 0);
}

void showMainContextMenu(HWND window, LPARAM lParam)
{
    HMENU menus = LoadMenuW(appInstance, MAKEINTRESOURCEW(IDR_MAIN_CONTEXT_MENU));
    if (!menus)
        return;
    HMENU menu = GetSubMenu(menus, 0);
    if (recordingActive())
        ModifyMenuW(menu, IDM_RECORD, MF_BYCOMMAND | MF_STRING, IDM_RECORD, L"Stop &Recording");
    POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {
        // Shift+F10 or the menu key: no pointer position, so open at the window's corner.
        at = {8, 8};
        ClientToScreen(window, &at);
    }
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window, nullptr));
    DestroyMenu(menus);
    switch (chosen) {
    case IDM_HELP_TOPICS:
        openHelp();
        break;
    case IDM_ABOUT_PELORIN:
        showAboutBox(window);
        break;
    default:
        // The program's own commands (the TTFF bench, recording) go where every command goes.
        if (chosen != 0)
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
        break;
    }
}
