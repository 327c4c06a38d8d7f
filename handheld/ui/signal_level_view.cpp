// The signal level view: satellite table at the top, sky plot below, drawn from the latest
// GSV cycle (NMEA) or message 4 (SiRF), whichever protocolMode names.
#include <cstdio>
#include <cstring>

#include "link_values.h"
#include "sky_plot.h"
#include "views.h"

namespace {

// Written by the reader's handlers, read by painting on the user-interface thread; the lock
// keeps a paint from reading a half-copied table.
SRWLOCK tableLock = SRWLOCK_INIT;
GsvRecord nmeaSatelliteTable{};
TrackerRecord sirfSatelliteTable{};
HWND signalView = nullptr;

const COLORREF kTextColours[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 160, 0)};
const COLORREF kDiscColours[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};

int statusIndex(int32_t status)
{
    return status >= 0 && status <= 2 ? status : 0;
}

void drawText(HDC dc, int x, int y, const char* text)
{
    wchar_t wide[kSkyCellSize];
    int length = 0;
    for (; length + 1 < static_cast<int>(kSkyCellSize) && text[length] != '\0'; ++length)
        wide[length] = static_cast<wchar_t>(text[length]);
    TextOutW(dc, x, y, wide, length);
}

void drawSatellite(HDC dc, const SatelliteRowTexts& row, int index, int prn, SkyPoint point,
                   int32_t status, HBRUSH const (&brushes)[3])
{
    const int colour = statusIndex(status);
    COLORREF previousColour = SetTextColor(dc, kTextColours[colour]);
    SelectObject(dc, brushes[colour]);
    for (int i = 0; i < row.cellCount; ++i)
        drawText(dc, row.x[i], satelliteRowY(index), row.cell[i]);
    Ellipse(dc, point.x - 9, point.y - 9, point.x + 9, point.y + 9);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, TRANSPARENT);
    char number[kSkyCellSize];
    std::snprintf(number, sizeof number, "%2d", prn);
    drawText(dc, point.x - 7, point.y - 7, number);
}

LRESULT CALLBACK signalLevelViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        signalView = window;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        paintSignalLevel(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        paintSignalLevel(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_DESTROY:
        if (signalView == window)
            signalView = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void repaintNow()
{
    HWND view = signalView;
    if (view == nullptr)
        return;
    InvalidateRect(view, nullptr, TRUE);
    UpdateWindow(view);
}

}  // namespace

void registerSignalLevelViewClass(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = signalLevelViewProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"SignalWndClass";
    RegisterClassW(&windowClass);
}

void paintSignalLevel(HDC dc)
{
    HBRUSH brushes[3] = {CreateSolidBrush(kDiscColours[0]), CreateSolidBrush(kDiscColours[1]),
                         CreateSolidBrush(kDiscColours[2])};
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));

    static const struct {
        const char* text;
        int x;
    } kHeadings[10] = {{"SV", 5},   {"St", 25},  {"Az", 51},  {"El", 77},  {"CN", 96},
                       {"SV", 125}, {"St", 145}, {"Az", 171}, {"El", 197}, {"CN", 216}};
    for (const auto& heading : kHeadings)
        drawText(dc, heading.x, 2, heading.text);

    Ellipse(dc, 60, 118, 180, 238);
    Ellipse(dc, 92, 150, 150, 208);
    SetBkMode(dc, OPAQUE);
    drawText(dc, 118, 110, "N");
    drawText(dc, 57, 173, "W");
    drawText(dc, 177, 173, "E");
    drawText(dc, 118, 230, "S");

    const int32_t mode = protocolMode.load();
    if (mode == ProtocolNmea) {
        AcquireSRWLockShared(&tableLock);
        GsvRecord table = nmeaSatelliteTable;
        ReleaseSRWLockShared(&tableLock);
        for (int i = 0; i < table.satellitesInView && i < kSatelliteSlots; ++i) {
            const GsvSatellite& satellite = table.satellites[i];
            drawSatellite(dc, nmeaSatelliteRow(satellite, i), i, satellite.prn,
                          skyPosition(satellite.elevation, satellite.azimuth), satellite.status,
                          brushes);
        }
    } else if (mode == ProtocolSirf) {
        AcquireSRWLockShared(&tableLock);
        TrackerRecord table = sirfSatelliteTable;
        ReleaseSRWLockShared(&tableLock);
        for (int i = 0; i < table.channelCount && i < kSatelliteSlots; ++i) {
            const TrackerChannel& channel = table.channels[i];
            if (channel.prn == 0)
                continue;
            drawSatellite(dc, sirfSatelliteRow(channel, i), i, channel.prn,
                          skyPosition(channel.elevation, static_cast<double>(channel.azimuth)),
                          channel.status, brushes);
        }
    }

    SelectObject(dc, previousFont);
    SelectObject(dc, previousBrush);
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
}

void onGsvView(NmeaStreamParser&, GsvRecord record)
{
    AcquireSRWLockExclusive(&tableLock);
    nmeaSatelliteTable = record;
    ReleaseSRWLockExclusive(&tableLock);
    repaintNow();
}

void onTrackerView(SirfStreamParser&, TrackerRecord record)
{
    AcquireSRWLockExclusive(&tableLock);
    sirfSatelliteTable = record;
    ReleaseSRWLockExclusive(&tableLock);
    repaintNow();
}

void onSkySignalView(const SkyTable&) {}
