#include "tab_order.h"

#include <commctrl.h>

namespace {

INT_PTR CALLBACK inertDialog(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

std::vector<int> tabOrderOf(int templateId)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // Pages are child dialogs: give every template a parent to live in.
    HWND owner = CreateWindowExW(0, L"STATIC", L"tab order", WS_POPUP, 0, 0, 400, 400, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    std::vector<int> order;
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                                     inertDialog, 0);
    if (dialog) {
        // A page template starts disabled until the sheet shows it.
        EnableWindow(dialog, TRUE);
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        for (HWND item = first; item != nullptr && order.size() < 64;) {
            order.push_back(GetDlgCtrlID(item));
            item = GetNextDlgTabItem(dialog, item, FALSE);
            if (item == first)
                break;
        }
        DestroyWindow(dialog);
    }
    DestroyWindow(owner);
    return order;
}
