#include "remote_window.h"

#include <commctrl.h>

std::wstring windowText(HWND window)
{
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return L"";
    return text;
}

int listBoxCount(HWND listBox)
{
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(listBox, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count))
        return -1;
    return static_cast<int>(static_cast<LRESULT>(count));
}

std::wstring listBoxLine(HWND listBox, int index)
{
    // The program may delete and add lines between any two of our messages, so the line
    // copied can be another, longer one than the length asked first: the buffer is far
    // larger than any line the programs make, and longer lines are not read at all.
    constexpr size_t kUnits = 8192;
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(listBox, LB_GETTEXTLEN, index, 0, SMTO_ABORTIFHUNG, 2000, &length) ||
        static_cast<LRESULT>(length) == LB_ERR || length > kUnits / 4)
        return L"";
    std::vector<wchar_t> text(kUnits, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(listBox, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied) ||
        static_cast<LRESULT>(copied) == LB_ERR || copied >= kUnits)
        return L"";
    return std::wstring(text.data(), static_cast<size_t>(copied));
}

std::vector<std::wstring> listBoxLines(HWND listBox)
{
    std::vector<std::wstring> lines;
    const int count = listBoxCount(listBox);
    for (int i = 0; i < count; ++i)
        lines.push_back(listBoxLine(listBox, i));
    return lines;
}

std::wstring statusBarPart(HANDLE process, HWND statusBar, int part)
{
    constexpr size_t kUnits = 256;
    void* remote =
        VirtualAllocEx(process, nullptr, kUnits * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE);
    if (!remote)
        return L"";
    wchar_t text[kUnits] = {};
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(statusBar, SB_GETTEXTLENGTHW, part, 0, SMTO_ABORTIFHUNG, 2000,
                            &result) &&
        LOWORD(result) < kUnits &&
        SendMessageTimeoutW(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(remote),
                            SMTO_ABORTIFHUNG, 2000, &result)) {
        SIZE_T got = 0;
        ReadProcessMemory(process, remote, text, sizeof text - sizeof(wchar_t), &got);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return text;
}

std::wstring toolTipText(HANDLE process, HWND owner, UINT toolId)
{
    struct Search {
        DWORD processId;
        std::vector<HWND> tips;
    } search{GetProcessId(process), {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = L"";
            GetClassNameW(window, className, 64);
            if (owner == s->processId && lstrcmpiW(className, TOOLTIPS_CLASSW) == 0)
                s->tips.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));

    constexpr size_t kUnits = 512;
    const SIZE_T size = sizeof(TTTOOLINFOW) + kUnits * sizeof(wchar_t);
    auto* remote =
        static_cast<uint8_t*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return L"";
    std::wstring found;
    for (HWND tips : search.tips) {
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.hwnd = owner;
        info.uId = toolId;
        info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
        const wchar_t empty[1] = {L'\0'};
        SIZE_T written = 0;
        if (!WriteProcessMemory(process, remote, &info, sizeof info, &written) ||
            !WriteProcessMemory(process, remote + sizeof(TTTOOLINFOW), empty, sizeof empty,
                                &written))
            break;
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(remote),
                                 SMTO_ABORTIFHUNG, 2000, &result) ||
            result == 0)
            continue;
        wchar_t text[kUnits] = {};
        SIZE_T got = 0;
        ReadProcessMemory(process, remote + sizeof(TTTOOLINFOW), text,
                          sizeof text - sizeof(wchar_t), &got);
        found = text;
        break;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return found;
}

HWND findDescendant(HWND parent, const wchar_t* className, int controlId)
{
    struct Search {
        const wchar_t* className;
        int controlId;
        HWND found;
    } search{className, controlId, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            wchar_t name[128] = {};
            GetClassNameW(child, name, 128);
            if (_wcsicmp(name, s->className) != 0)
                return TRUE;
            if (s->controlId != -1 && GetDlgCtrlID(child) != s->controlId)
                return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

// Copies `width` x `height` from `source` at (x, y) into a top-down 32-bit block.
bool copyBlock(HDC source, int x, int y, int width, int height, ScreenBlock& out)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return false;
    HDC memory = CreateCompatibleDC(source);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const bool ok = BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY) != FALSE;
    GdiFlush();
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<const uint32_t*>(bits),
                      static_cast<const uint32_t*>(bits) + static_cast<size_t>(width) * height);
    for (uint32_t& pixel : out.pixels)
        pixel &= 0x00FFFFFFu;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return ok;
}

}  // namespace

bool captureClientBlock(HWND window, const RECT& rect, ScreenBlock& out)
{
    POINT origin{rect.left, rect.top};
    if (!ClientToScreen(window, &origin))
        return false;
    HDC screen = GetDC(nullptr);
    const bool ok =
        copyBlock(screen, origin.x, origin.y, rect.right - rect.left, rect.bottom - rect.top, out);
    ReleaseDC(nullptr, screen);
    return ok;
}

bool loadProgramBitmapFrame(const std::wstring& exePath, int resourceId, int frame, int frameWidth,
                            int frameHeight, ScreenBlock& out)
{
    HMODULE module = LoadLibraryExW(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return false;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    bool ok = false;
    if (bitmap) {
        HDC screen = GetDC(nullptr);
        HDC source = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(source, bitmap);
        ok = copyBlock(source, 0, frame * frameHeight, frameWidth, frameHeight, out);
        SelectObject(source, old);
        DeleteDC(source);
        ReleaseDC(nullptr, screen);
        DeleteObject(bitmap);
    }
    FreeLibrary(module);
    return ok;
}

int countDifferences(const ScreenBlock& a, const ScreenBlock& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height + b.width * b.height;
    int differences = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differences += a.pixels[i] != b.pixels[i];
    return differences;
}

void answerDialog(HWND dialog, int buttonId)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
}
