// The few things Windows CE and the Pocket PC shell give the program that desktop Win32
// lacks, built from desktop pieces under the CE names:
//  - the shell menu bar: the resource's two drop-down menus become the window menu, and the
//    four menu-bar buttons a toolbar at the top of the client area. As on the device, the
//    returned menu-bar window takes the toolbar messages (TB_CHECKBUTTON, TB_CHANGEBITMAP).
//  - the full-screen dialog and settings-change helpers,
//  - starting the help viewer and playing a sound file.
#pragma once

#include <windows.h>

// Menu bar creation (the fields the program uses).
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;  // menu resource with the drop-down menus
    HINSTANCE hInstRes;
    int nBmpId;  // button image strip, 16 x 16 per image
    int cBmpImages;
    HWND hwndMB;  // out: the menu-bar window
    COLORREF clrBk;
};

// Full-screen dialog set-up.
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};

// The shell's activation record for settings-change notices.
struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
};

// Creates the menu and the toolbar; fills hwndMB. FALSE when neither could be made.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// Sizes the dialog to cover its owner's client area, the desktop's nearest to full screen.
BOOL SHInitDialog(SHINITDLGINFO* info);
// Nothing to adjust on the desktop (no input panel); kept so the call sites read as on CE.
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info);

namespace ceshell {

// Height in pixels the menu bar's toolbar takes at the top of the client area (0 without).
int menuBarHeight(HWND menuBar);

// The help viewer with the topic: on the device "PegHelp.exe"; on the desktop the program's
// own help file kHelpFileName beside it (a help window already open is brought forward).
// Nothing waits for it, and a missing viewer or file is not reported (returns whether it
// started).
extern const wchar_t kHelpFileName[];
extern const wchar_t kHelpWindowTitle[];
bool startHelpViewer(const wchar_t* topic);

// Plays a sound file asynchronously; a missing file stays silent.
void playSoundFile(const wchar_t* path);

// The Pocket PC screen: the main window's client area is given this shape.
constexpr int kScreenClientWidth = 240;
constexpr int kScreenClientHeight = 320;

}  // namespace ceshell
