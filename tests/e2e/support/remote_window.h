// Reading the state another process shows in its windows: list box lines, status bar parts,
// window texts and the pixels it put on the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

std::wstring windowText(HWND window);
// Lines of a list box (LB_GETTEXT, which the window system carries across processes).
int listBoxCount(HWND listBox);
std::wstring listBoxLine(HWND listBox, int index);
std::vector<std::wstring> listBoxLines(HWND listBox);

// Text of status bar part `part`. SB_GETTEXTW is not carried across processes, so the text
// is received in a buffer inside the program's own address space and read back from there.
std::wstring statusBarPart(HANDLE process, HWND statusBar, int part);

// Text of tool `toolId` of `owner`, from whichever tooltip window of `process` holds it
// (empty when none does). Like SB_GETTEXTW, the record and the text live in the program's
// own address space and are read back from there.
std::wstring toolTipText(HANDLE process, HWND owner, UINT toolId);

// First descendant of `parent` with the class (and control id when not -1).
HWND findDescendant(HWND parent, const wchar_t* className, int controlId = -1);

// A block of the screen as it is now (0x00RRGGBB per pixel, rows top-down).
struct ScreenBlock {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};
// `rect` in client coordinates of `window`.
bool captureClientBlock(HWND window, const RECT& rect, ScreenBlock& out);

// Frame `frame` of bitmap resource `resourceId` of the program file (frames stacked
// vertically, each frameHeight tall), as it would be copied to the screen.
bool loadProgramBitmapFrame(const std::wstring& exePath, int resourceId, int frame, int frameWidth,
                            int frameHeight, ScreenBlock& out);
// Pixels of `a` and `b` (same size) that differ.
int countDifferences(const ScreenBlock& a, const ScreenBlock& b);

// Presses OK (IDOK) on a message box or dialog of another process.
void answerDialog(HWND dialog, int buttonId = IDOK);
