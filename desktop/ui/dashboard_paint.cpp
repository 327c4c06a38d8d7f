#include "dashboard_paint.h"

#include <cstdio>

#include "app_state.h"
#include "dashboard_geometry.h"
#include "dashboard_text.h"
#include "drawing_objects.h"
#include "resource_ids.h"

namespace {

constexpr wchar_t kVersionText[] = L"v 1.0.3.4";

void drawCentred(HDC dc, const PixelRect& area, const wchar_t* text)
{
    RECT r = toRect(area);
    DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void drawCentredNarrow(HDC dc, const PixelRect& area, const char* text)
{
    wchar_t wide[kCoordinateTextSize];
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kCoordinateTextSize) == 0)
        wide[0] = L'\0';
    drawCentred(dc, area, wide);
}

void drawFrame(HDC dc, int resourceId, int x, int y, int w, int h, int frame)
{
    HBITMAP bitmap = LoadBitmapW(appInstance, MAKEINTRESOURCEW(resourceId));
    drawBitmap(dc, bitmap, x, y, w, h, 0, frame * h);
    if (bitmap)
        DeleteObject(bitmap);
}

void paintGauge(HDC dc, PixelPoint centre, double degrees, const PixelRect& hub,
                const PixelRect& number, DWORD value)
{
    HGDIOBJ oldPen = SelectObject(dc, drawing.needlePen);
    const NeedleTriangle needle = needleTriangle(centre, degrees);
    const POINT points[3] = {{needle.tip.x, needle.tip.y},
                             {needle.baseRight.x, needle.baseRight.y},
                             {needle.baseLeft.x, needle.baseLeft.y}};
    Polygon(dc, points, 3);
    Ellipse(dc, hub.left, hub.top, hub.right, hub.bottom);
    SelectObject(dc, oldPen);

    wchar_t text[16];
    swprintf(text, 16, L"%d", static_cast<int>(value));
    drawCentred(dc, number, text);
}

void paintFace(HDC dc)
{
    RECT strip = toRect(kTopStripRect);
    FillRect(dc, &strip, drawing.backgroundBrush);
    drawBitmap(dc, drawing.titleBitmap, kTitleX, kTitleY, kTitleWidth, kTitleHeight, 0, 0);
    drawBitmap(dc, drawing.dashboardBitmap, 0, kLowerArtY, kMainWidth, kLowerArtHeight, 0, 0);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 128, 128));
    HFONT versionFont =
        CreateFontW(-22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Monotype Corsiva");
    HGDIOBJ oldFont = SelectObject(dc, versionFont);
    // Not clipped: where the script font is missing a wider one stands in, and the
    // space either side of the box is free.
    RECT version = toRect(kVersionRect);
    DrawTextW(dc, kVersionText, -1, &version, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);

    const bool open = portIsOpen();
    drawFrame(dc, IDB_RED_LED, kDataLedRect.left, kDataLedRect.top, kLedSize, kLedSize,
              dashboard.dataActive ? 1 : 0);
    drawFrame(dc, IDB_GREEN_LED, kComLedRect.left, kComLedRect.top, kLedSize, kLedSize,
              open ? 1 : 0);
    // The third lamp is lit whatever the state: it only marks the protocol socket.
    drawFrame(dc, IDB_GREEN_LED, kThirdLedRect.left, kThirdLedRect.top, kLedSize, kLedSize, 1);
    const int fixFrame = !open ? 0 : (dashboard.fixValid ? 1 : 3);
    drawFrame(dc, IDB_FIX_INDICATOR, kFixIndicatorX, kFixIndicatorY, kFixIndicatorWidth,
              kFixIndicatorHeight, fixFrame);

    SetTextColor(dc, RGB(255, 255, 0));
    SelectObject(dc, drawing.smallFont);
    char text[32];
    formatCoordinate(dashboard.longitude, text, sizeof text);
    drawCentredNarrow(dc, kLongitudeRect, text);
    formatCoordinate(dashboard.latitude, text, sizeof text);
    drawCentredNarrow(dc, kLatitudeRect, text);
    const SYSTEMTIME& t = dashboard.displayTime;
    formatDate(t.wYear, t.wMonth, t.wDay, text, sizeof text);
    drawCentredNarrow(dc, kDateRect, text);
    formatTime(t.wHour, t.wMinute, t.wSecond, text, sizeof text);
    drawCentredNarrow(dc, kTimeRect, text);

    SelectObject(dc, drawing.largeFont);
    SetTextColor(dc, RGB(0, 0, 0));
    if (sourceSettings.kind == ReceiverSourceKind::SerialPort) {
        drawCentred(dc, kPortNameRect, portNameSuffix(portSettings.portName, kPortNameLength));
    } else {
        wchar_t source[MAX_PATH];
        describeSource(source, MAX_PATH);
        drawCentred(dc, kPortNameRect, source);
    }
    formatBaudRate(portSettings.baudRate, text, sizeof text);
    drawCentredNarrow(dc, kBaudRateRect, text);

    paintSpeedGauge(dc);
    paintCourseGauge(dc);

    SelectObject(dc, oldFont);
    DeleteObject(versionFont);
}

}  // namespace

void paintSpeedGauge(HDC dc)
{
    paintGauge(dc, kSpeedGaugeCentre, speedNeedleDegrees(dashboard.speedKmh), kSpeedHubRect,
               kSpeedNumberRect, dashboard.speedKmh);
}

void paintCourseGauge(HDC dc)
{
    paintGauge(dc, kCourseGaugeCentre, courseNeedleDegrees(dashboard.courseDeg), kCourseHubRect,
               kCourseNumberRect, dashboard.courseDeg);
}

void paintDashboard(HDC dc)
{
    HDC surface = CreateCompatibleDC(dc);
    HBITMAP surfaceBitmap = surface ? CreateCompatibleBitmap(dc, kMainWidth, kMainHeight) : nullptr;
    if (!surfaceBitmap) {
        // No memory for the double buffer: draw straight to the window rather than not at all.
        if (surface)
            DeleteDC(surface);
        paintFace(dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(surface, surfaceBitmap);
    paintFace(surface);
    BitBlt(dc, 0, 0, kMainWidth, kMainHeight, surface, 0, 0, SRCCOPY);
    SelectObject(surface, oldBitmap);
    DeleteObject(surfaceBitmap);
    DeleteDC(surface);
}

void invalidateArea(const PixelRect& area)
{
    if (!mainWindow)
        return;
    RECT r = toRect(area);
    InvalidateRect(mainWindow, &r, FALSE);
}
