#include "ui_test_support.h"

#include <atomic>
#include <cstdio>

#include <gtest/gtest.h>

#include "app_state.h"
#include "startup.h"
#include "receiver_connection.h"
#include "program_clock.h"
#include "clock_set.h"

void pumpMessages(DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

PixelSurface::PixelSurface(int width, int height) : width_(width), height_(height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    bits_ = static_cast<uint32_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
}

PixelSurface::~PixelSurface()
{
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

COLORREF PixelSurface::pixel(int x, int y) const
{
    GdiFlush();
    const uint32_t p = bits_[static_cast<size_t>(y) * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void PixelSurface::fill(COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

bool loadBitmapFrame(int resourceId, int frame, int frameWidth, int frameHeight, BitmapImage& out)
{
    HBITMAP bitmap = LoadBitmapW(appInstance, MAKEINTRESOURCEW(resourceId));
    if (!bitmap)
        return false;
    PixelSurface surface(frameWidth, frameHeight);
    HDC source = CreateCompatibleDC(surface.dc());
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(surface.dc(), 0, 0, frameWidth, frameHeight, source, 0, frame * frameHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    out.width = frameWidth;
    out.height = frameHeight;
    out.pixels.clear();
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            out.pixels.push_back(surface.pixel(x, y));
    return true;
}

int countDifferences(const PixelSurface& surface, int x, int y, const BitmapImage& image)
{
    int differences = 0;
    for (int dy = 0; dy < image.height; ++dy)
        for (int dx = 0; dx < image.width; ++dx)
            if (surface.pixel(x + dx, y + dy) != image.at(dx, dy))
                ++differences;
    return differences;
}

namespace {

BOOL refuseToSetTheClock(const SYSTEMTIME*)
{
    ADD_FAILURE() << "this test never sets the clock";
    return FALSE;
}
INT_PTR openNoDialog(HWND)
{
    return 1;
}

// Its ticks run on the system's until a test holds them.
ManualClock& sessionClock()
{
    static ManualClock* clock = [] {
        auto* made = new ManualClock;
        made->runTicksOn(&systemClock());
        return made;
    }();
    return *clock;
}

}  // namespace

ManualClock& testClock()
{
    return sessionClock();
}

void useTestClock(const SYSTEMTIME& pcUtc, SetUtcClock setUtc, EnableClockRight enableRight,
                  const CalendarTime& buildDate)
{
    setTestPcUtc(pcUtc);
    testClock().setLocalOffsetMinutes(0);
    testClock().setBuildDate(buildDate);
    programClock.time = &testClock();
    programClock.setUtc = setUtc;
    programClock.enableRight = enableRight;
}

void setTestPcUtc(const SYSTEMTIME& utc)
{
    testClock().setUtc(calendarFrom(utc));
}

void holdProgramTicks(uint64_t startMs)
{
    testClock().runTicksOn(nullptr);
    testClock().setTicksMs(startMs);
    programClock.time = &testClock();
}

void advanceProgramTicks(uint64_t ms)
{
    testClock().advanceMs(ms);
}

void releaseProgramTicks()
{
    testClock().runTicksOn(&systemClock());
}

void initializeProgramToLook(const SYSTEMTIME& pcUtc)
{
    initializeProgram(GetModuleHandleW(nullptr));
    useTestClock(pcUtc, refuseToSetTheClock);
    setupDialogRunner = openNoDialog;
    clockSetDialogRunner = openNoDialog;
}

void PrivateWorkDirectory::enter(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"pelorin-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
    SetCurrentDirectoryW(path_.c_str());
}

void PrivateWorkDirectory::leave()
{
    if (path_.empty())
        return;
    SetCurrentDirectoryW(L"C:\\");
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((path_ + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((path_ + L"\\" + entry.cFileName).c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(path_.c_str());
    path_.clear();
}

bool saveWindowCapture(HWND window, const std::wstring& path)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return false;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);

    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * h);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;  // bottom-up, as a BMP file stores it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const int rows = GetDIBits(memory, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (rows != h)
        return false;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    info.bmiHeader.biSizeImage = static_cast<DWORD>(pixels.size());
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
              WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
              WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(out);
    return ok;
}
