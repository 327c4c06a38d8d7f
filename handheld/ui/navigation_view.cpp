// The navigation view: label/value pairs that the GGA, GSA and SiRF message 2 handlers fill.
#include <atomic>

#include "navigation_texts.h"
#include "views.h"

namespace {

struct ControlRow {
    const wchar_t* className;
    int id;
    const wchar_t* text;
    int x, y, width, height;
    DWORD extraStyle;
};

const ControlRow kControls[kNavigationControlCount] = {
    {L"static", 110, L"= Navigation Messages View =", 30, 5, 200, 20, 0},
    {L"static", 111, L"Position(m):", 2, 25, 72, 20, 0},
    {L"static", 112, L"", 74, 25, 200, 20, 0},
    {L"static", 113, L"Velocity(m/s):", 2, 45, 83, 20, 0},
    {L"static", 114, L"", 85, 45, 200, 20, 0},
    {L"static", 115, L"Latitude:", 2, 65, 70, 20, 0},
    {L"static", 116, L"", 74, 65, 100, 20, 0},
    {L"static", 117, L"Longitude:", 2, 85, 70, 20, 0},
    {L"static", 118, L"", 74, 85, 100, 20, 0},
    {L"static", 119, L"Altitude:", 2, 105, 70, 20, 0},
    {L"static", 120, L"", 74, 105, 100, 20, 0},
    {L"static", 121, L"UTC:", 2, 125, 30, 20, 0},
    {L"static", 122, L"", 34, 125, 200, 20, 0},
    {L"static", 123, L"Sats Used:", 2, 145, 70, 20, 0},
    {L"static", 124, L"", 74, 145, 20, 20, 0},
    {L"static", 125, L"HDOP:", 2, 185, 40, 20, 0},
    {L"static", 126, L"", 44, 185, 20, 20, 0},
    {L"static", 135, L"", 2, 165, 200, 20, 0},
};

enum ValueIndex {
    kPosition = 2,
    kVelocity = 4,
    kLatitude = 6,
    kLongitude = 8,
    kAltitude = 10,
    kTime = 12,
    kSatsUsed = 14,
    kHdop = 16,
    kUsedList = 17,
};

// Written on the user-interface thread at creation, read by the reader's handlers.
HWND controls[kNavigationControlCount] = {};
// Satellites in the latest fix; written by the GGA and message 2 handlers, read by the GSA
// handler, all on the reader thread.
std::atomic<int32_t> satsUsedCount{0};

void setText(int index, const char* text)
{
    wchar_t wide[kNavigationTextSize];
    size_t i = 0;
    for (; i + 1 < kNavigationTextSize && text[i] != '\0'; ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    wide[i] = L'\0';
    if (controls[index] != nullptr)
        SetWindowTextW(controls[index], wide);
}

void showTexts(const NavigationTexts& texts)
{
    setText(kPosition, texts.position);
    if (texts.hasVelocity)
        setText(kVelocity, texts.velocity);
    setText(kLatitude, texts.latitude);
    setText(kLongitude, texts.longitude);
    setText(kAltitude, texts.altitude);
    setText(kTime, texts.time);
    setText(kSatsUsed, texts.satsUsed);
    setText(kHdop, texts.hdop);
    if (texts.hasUsedSatellites)
        setText(kUsedList, texts.usedSatellites);
}

LRESULT CALLBACK navigationViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        HINSTANCE instance = reinterpret_cast<const CREATESTRUCTW*>(lParam)->hInstance;
        // The handheld's small dialog font: the desktop's system font is too wide for the
        // fixed layout.
        HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
        for (int i = 0; i < kNavigationControlCount; ++i) {
            const ControlRow& row = kControls[i];
            controls[i] = CreateWindowExW(
                0, row.className, row.text, WS_CHILD | WS_VISIBLE | SS_NOTIFY | row.extraStyle,
                row.x, row.y, row.width, row.height, window,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
            SendMessageW(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        return 0;
    }
    if (message == WM_CTLCOLORSTATIC) {
        // Labels on the view's white, as on the device.
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    if (message == WM_DESTROY) {
        for (HWND& control : controls)
            control = nullptr;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void registerNavigationViewClass(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = navigationViewProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"NavWndClass";
    RegisterClassW(&windowClass);
}

HWND navigationControl(int index)
{
    return index >= 0 && index < kNavigationControlCount ? controls[index] : nullptr;
}

void onGgaView(NmeaStreamParser&, GgaRecord record)
{
    satsUsedCount.store(record.satellitesUsed);
    showTexts(navigationTextsFromGga(record));
}

void onGsaView(NmeaStreamParser&, GsaRecord record)
{
    char text[kNavigationTextSize];
    if (usedSatellitesFromGsa(record, satsUsedCount.load(), text))
        setText(kUsedList, text);
}

void onNavDataView(SirfStreamParser&, NavDataRecord record)
{
    satsUsedCount.store(record.satellitesInFix);
    showTexts(navigationTextsFromNavData(record));
}
