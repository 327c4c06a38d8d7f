// The activity lamp at the right end of the status bar: blinks blue while chunks come in.
#include "main_window.h"
#include "resource_ids.h"
#include "views.h"

namespace {

struct LampImages {
    HBITMAP lit = nullptr;
    HBITMAP dark = nullptr;
    HDC litDc = nullptr;
    HDC darkDc = nullptr;
    HGDIOBJ litOld = nullptr;
    HGDIOBJ darkOld = nullptr;
};

// One lamp exists at a time; its images live as long as its window.
LampImages images;

void onCreate(HWND window, HINSTANCE instance)
{
    HDC dc = GetDC(window);
    images.lit = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_LAMP_LIT));
    images.dark = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_LAMP_DARK));
    images.litDc = CreateCompatibleDC(dc);
    images.darkDc = CreateCompatibleDC(dc);
    if (images.lit != nullptr && images.litDc != nullptr)
        images.litOld = SelectObject(images.litDc, images.lit);
    if (images.dark != nullptr && images.darkDc != nullptr)
        images.darkOld = SelectObject(images.darkDc, images.dark);
    ReleaseDC(window, dc);
}

void onDestroy()
{
    if (images.litDc != nullptr) {
        if (images.litOld != nullptr)
            SelectObject(images.litDc, images.litOld);
        DeleteDC(images.litDc);
    }
    if (images.darkDc != nullptr) {
        if (images.darkOld != nullptr)
            SelectObject(images.darkDc, images.darkOld);
        DeleteDC(images.darkDc);
    }
    if (images.lit != nullptr)
        DeleteObject(images.lit);
    if (images.dark != nullptr)
        DeleteObject(images.dark);
    images = LampImages{};
}

void paint(HDC dc)
{
    bool on = activityLampState();
    HDC source = on ? images.litDc : images.darkDc;
    HBITMAP bitmap = on ? images.lit : images.dark;
    if (source != nullptr && bitmap != nullptr)
        BitBlt(dc, 0, 0, 24, 16, source, 0, 0, SRCCOPY);
}

LRESULT CALLBACK activityLampProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        onCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam)->hInstance);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_DESTROY:
        onDestroy();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void registerActivityLampClass(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = activityLampProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"LEDWndClass";
    RegisterClassW(&windowClass);
}
