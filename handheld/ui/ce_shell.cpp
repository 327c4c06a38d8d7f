#include "ce_shell.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <cwchar>

#include "resource_ids.h"

namespace {

struct MenuBarButton {
    int image;  // -1: no image
    int command;
    BYTE style;
    const wchar_t* tip;  // what the button does, shown when the pointer rests on it
};

// The menu bar's image buttons; the drop-down buttons of the device are the window menu here.
const MenuBarButton kMenuBarButtons[] = {
    {0, IDM_CONNECT_BUTTON, BTNS_CHECK, L"Connect / disconnect the receiver"},
    {1, IDM_DETECT, BTNS_CHECK, L"Detect the protocol and baud rate again"},
    {2, IDM_PAUSE, BTNS_CHECK, L"Pause decoding (data is dropped while paused)"},
    {3, IDM_CLEAR, BTNS_BUTTON, L"Clear the development view's list"},
};

// The strip holds a fifth image (the joined plug) that the connect button switches to while
// the port is open, so all five go into the toolbar's list whatever count the caller names.
constexpr int kStripImages = 5;

HWND createToolbar(const SHMENUBARINFO& info)
{
    HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                   WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS |
                                       CCS_TOP | CCS_NODIVIDER,
                                   0, 0, 0, 0, info.hwndParent, nullptr, info.hInstRes, nullptr);
    if (toolbar == nullptr)
        return nullptr;
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    int images = info.cBmpImages > kStripImages ? info.cBmpImages : kStripImages;
    TBADDBITMAP strip{info.hInstRes, static_cast<UINT_PTR>(info.nBmpId)};
    SendMessageW(toolbar, TB_ADDBITMAP, images, reinterpret_cast<LPARAM>(&strip));

    TBBUTTON buttons[sizeof kMenuBarButtons / sizeof kMenuBarButtons[0]] = {};
    int count = 0;
    for (const MenuBarButton& b : kMenuBarButtons) {
        TBBUTTON& button = buttons[count++];
        button.iBitmap = b.image;
        button.idCommand = b.command;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = b.style;
    }
    SendMessageW(toolbar, TB_ADDBUTTONSW, count, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    // The toolbar's tooltips know each button by its command; their texts are set here, so
    // no notice has to be answered.
    HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
    if (tips != nullptr)
        for (const MenuBarButton& b : kMenuBarButtons) {
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = toolbar;
            tool.uId = static_cast<UINT_PTR>(b.command);
            tool.lpszText = const_cast<wchar_t*>(b.tip);
            SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    return toolbar;
}

}  // namespace

BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    if (info == nullptr || info->hwndParent == nullptr)
        return FALSE;
    info->hwndMB = nullptr;
    HMENU menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
    if (menu != nullptr && !SetMenu(info->hwndParent, menu)) {
        DestroyMenu(menu);
        menu = nullptr;
    }
    info->hwndMB = createToolbar(*info);
    return info->hwndMB != nullptr || menu != nullptr;
}

BOOL SHInitDialog(SHINITDLGINFO* info)
{
    if (info == nullptr || info->hDlg == nullptr)
        return FALSE;
    if ((info->dwMask & SHIDIM_FLAGS) == 0)
        return TRUE;
    HWND owner = GetWindow(info->hDlg, GW_OWNER);
    RECT area;
    if (owner != nullptr) {
        GetClientRect(owner, &area);
        MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&area), 2);
    } else {
        area = {0, 0, ceshell::kScreenClientWidth, ceshell::kScreenClientHeight};
    }
    return SetWindowPos(info->hDlg, HWND_TOP, area.left, area.top, area.right - area.left,
                        area.bottom - area.top, SWP_NOACTIVATE);
}

BOOL SHHandleWMSettingChange(HWND, WPARAM, LPARAM, SHACTIVATEINFO*)
{
    return TRUE;
}

namespace ceshell {

const wchar_t kHelpFileName[] = L"Orvane.chm";
const wchar_t kHelpWindowTitle[] = L"Tarsel Pelorin CE Help";

int menuBarHeight(HWND menuBar)
{
    if (menuBar == nullptr)
        return 0;
    RECT rect;
    if (!GetWindowRect(menuBar, &rect))
        return 0;
    return rect.bottom - rect.top;
}

bool startHelpViewer(const wchar_t* topic)
{
    // The desktop has no PegHelp.exe. The program's compiled help file beside it holds the
    // device's topics, and opens at the start page the device's topic names, so the topic
    // itself is not passed on.
    (void)topic;
    HWND open = FindWindowW(nullptr, kHelpWindowTitle);
    if (open != nullptr) {
        BringWindowToTop(open);
        return true;
    }
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    wchar_t* slash = length > 0 && length < MAX_PATH ? std::wcsrchr(path, L'\\') : nullptr;
    if (slash == nullptr ||
        static_cast<size_t>(slash + 1 - path) + std::wcslen(kHelpFileName) + 1 > MAX_PATH)
        return false;
    std::wcscpy(slash + 1, kHelpFileName);
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

void playSoundFile(const wchar_t* path)
{
    PlaySoundW(path, nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}

}  // namespace ceshell
