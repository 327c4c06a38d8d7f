#include "orvane_test_support.h"

#include <commctrl.h>

#include <atomic>

#include "app_state.h"
#include "orvane_app.h"
#include "main_window.h"
#include "message_boxes.h"
#include "other_sources.h"
#include "resource_ids.h"

namespace {

int recordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT)
{
    recordedBoxes().push_back({text, caption});
    return IDOK;
}

// The reader thread reads it too. Its ticks run on the system's until a test holds them;
// never destroyed, as a reader thread may outlive a test.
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

SYSTEMTIME utcAt(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME utc{};
    utc.wYear = year;
    utc.wMonth = month;
    utc.wDay = day;
    utc.wHour = hour;
    utc.wMinute = minute;
    utc.wSecond = second;
    // The day of the week, as the platform's clock would give it.
    FILETIME time{};
    SystemTimeToFileTime(&utc, &time);
    FileTimeToSystemTime(&time, &utc);
    return utc;
}

const SYSTEMTIME kTestPcUtc = utcAt(2026, 12, 24, 8, 0, 0);

ManualClock& testClock()
{
    return sessionClock();
}

void useTestUtc(const SYSTEMTIME& utc)
{
    testClock().setUtc(calendarFrom(utc));
    testClock().setLocalOffsetMinutes(0);
    useTestClock();
}

void holdProgramTicks(uint64_t startMs)
{
    testClock().runTicksOn(nullptr);
    testClock().setTicksMs(startMs);
    useTestClock();
}

void advanceProgramTicks(uint64_t ms)
{
    testClock().advanceMs(ms);
}

void useTestClock()
{
    orvaneClock.time = &testClock();
    useOtherSourceClock(testClock());
}

void usePlatformClock()
{
    testClock().runTicksOn(&systemClock());
    orvaneClock.time = &systemClock();
    useOtherSourceClock(systemClock());
}

std::vector<RecordedBox>& recordedBoxes()
{
    static std::vector<RecordedBox> boxes;
    return boxes;
}

void answerMessageBoxes()
{
    setMessageBoxHandler(recordBox);
}

void pumpFor(DWORD milliseconds)
{
    pumpUntil([] { return false; }, milliseconds);
}

std::wstring makeTempFolder(const wchar_t* name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring folder =
        std::wstring(base) + L"orvane-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW((folder + L"\\Pelorin.dat").c_str());
    return folder;
}

std::vector<uint8_t> readWholeFile(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    uint8_t buffer[512];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(file);
    return bytes;
}

void writeWholeFile(const std::wstring& path, const void* bytes, size_t size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (size > 0)
        WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
}

std::wstring statusPart(int part)
{
    HWND status = statusBarWindow();
    if (status == nullptr)
        return L"<no status bar>";
    LRESULT length = LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, part, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(status, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(wcslen(text.c_str()));
    return text;
}

std::wstring controlText(HWND control)
{
    wchar_t text[256] = {};
    GetWindowTextW(control, text, 256);
    return text;
}

bool menuItemChecked(int command)
{
    return (GetMenuState(GetMenu(mainWindowHandle()), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

bool menuItemGrayed(int command)
{
    return (GetMenuState(GetMenu(mainWindowHandle()), command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

bool toolbarButtonChecked(int command)
{
    return SendMessageW(menuBarWindow(), TB_ISBUTTONCHECKED, command, 0) != 0;
}

void usePort(const std::wstring& comName, int baud)
{
    std::wstring text = L"Serial   " + comName + L":";
    wcsncpy(portDisplayName, text.c_str(), kPortDisplayNameUnits - 1);
    portDisplayName[kPortDisplayNameUnits - 1] = L'\0';
    portBaud.store(baud);
}

OrvaneWindow::OrvaneWindow(const std::wstring& folder, const std::wstring& oldFolder)
{
    testClock().setUtc(calendarFrom(kTestPcUtc));
    testClock().setLocalOffsetMinutes(0);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    registerOrvaneClasses(instance);
    OrvaneOptions options;
    options.clock = &testClock();
    options.settingsDirectory = folder.c_str();
    if (!oldFolder.empty())
        options.oldSettingsDirectory = oldFolder.c_str();
    window_ = createMainWindow(instance, options);
    if (window_ != nullptr) {
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
    }
    pumpFor(50);
}

OrvaneWindow::~OrvaneWindow()
{
    close();
    usePlatformClock();
}

OrvaneApp& OrvaneWindow::app() const
{
    // Callers check ok() first.
    return *orvaneAppOf(window_);
}

void OrvaneWindow::command(int id)
{
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void OrvaneWindow::close()
{
    if (window_ != nullptr && IsWindow(window_)) {
        command(IDM_EXIT);
        pumpUntil([this] { return !IsWindow(window_); }, 3000);
        discardQuitRequest();
    }
    window_ = nullptr;
}

bool savePicture(HDC source, const RECT& area, const std::wstring& path)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD rowBytes = ((width * 3) + 3) & ~3;
    const DWORD imageBytes = rowBytes * height;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + imageBytes;
    std::vector<uint8_t> file(header.bfSize);
    memcpy(file.data(), &header, sizeof header);
    info.bmiHeader.biSizeImage = imageBytes;
    memcpy(file.data() + sizeof header, &info.bmiHeader, sizeof info.bmiHeader);
    memcpy(file.data() + header.bfOffBits, pixels, imageBytes);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    writeWholeFile(path, file.data(), file.size());
    return true;
}

bool saveWindowPicture(HWND window, const std::wstring& path)
{
    RECT client;
    GetClientRect(window, &client);
    HDC windowDc = GetDC(window);
    const bool saved = savePicture(windowDc, client, path);
    ReleaseDC(window, windowDc);
    return saved;
}
