#include "dashboard_paint.h"

#include <cstdio>

#include "app_state.h"
#include "dashboard_geometry.h"
#include "dashboard_text.h"
#include "drawing_objects.h"
#include "gdi_guards.h"
#include "pelorin_version.h"
#include "receiver_connection.h"
#include "resource_ids.h"

namespace {

constexpr wchar_t kVersionText[] = L"v " PELORIN_VERSION_WTEXT;

constexpr COLORREF kLiveOnDark = RGB(255, 255, 0);
constexpr COLORREF kStaleOnDark = RGB(128, 128, 112);
constexpr COLORREF kLiveOnLight = RGB(0, 0, 0);
constexpr COLORREF kStaleOnLight = RGB(128, 128, 128);
constexpr COLORREF kLabelOnPlate = RGB(190, 198, 210);

constexpr int kNarrowTextSize = 64;

void drawCentred(HDC dc, const PixelRect& area, const wchar_t* text)
{
    RECT r = toRect(area);
    DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void drawCentredNarrow(HDC dc, const PixelRect& area, const char* text)
{
    wchar_t wide[kNarrowTextSize];
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kNarrowTextSize) == 0)
        wide[0] = L'\0';
    drawCentred(dc, area, wide);
}

void drawFrame(HDC dc, int resourceId, int x, int y, int w, int h, int frame)
{
    drawBitmap(dc, skinBitmap(resourceId), x, y, w, h, 0, frame * h);
}

void paintGauge(HDC dc, PixelPoint centre, double degrees, const PixelRect& hub,
                const PixelRect& number, DWORD value, const Stamp& updated)
{
    const bool stale =
        !portIsOpen() || readingAged(dashboard.readings, updated, programClock.ticks32());
    {
        SelectionGuard pen(dc, drawing.needlePen);
        const NeedleTriangle needle = needleTriangle(centre, degrees);
        const POINT points[3] = {{needle.tip.x, needle.tip.y},
                                 {needle.baseRight.x, needle.baseRight.y},
                                 {needle.baseLeft.x, needle.baseLeft.y}};
        Polygon(dc, points, 3);
        Ellipse(dc, hub.left, hub.top, hub.right, hub.bottom);
    }

    wchar_t text[16];
    swprintf(text, 16, L"%d", static_cast<int>(value));
    SetTextColor(dc, stale ? kStaleOnLight : kLiveOnLight);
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
    SelectionGuard font(dc, drawing.versionFont);
    // Not clipped: where the script font is missing a wider one stands in, and the
    // space either side of the box is free.
    RECT version = toRect(kVersionRect);
    DrawTextW(dc, kVersionText, -1, &version, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);

    const bool open = portIsOpen();
    const DashboardReadings& r = dashboard.readings;
    const uint32_t now = programClock.ticks32();
    // Everything the receiver told us greys once it is old or the port is closed: a value
    // on the dashboard is either current or visibly "last known".
    const auto stale = [&](const Stamp& s) {
        return !open || readingAged(r, s, now);
    };
    drawFrame(dc, IDB_RED_LED, kDataLedRect.left, kDataLedRect.top, kLedSize, kLedSize,
              dashboard.dataActive ? 1 : 0);
    drawFrame(dc, IDB_GREEN_LED, kComLedRect.left, kComLedRect.top, kLedSize, kLedSize,
              open ? 1 : 0);
    drawFrame(dc, IDB_GREEN_LED, kThirdLedRect.left, kThirdLedRect.top, kLedSize, kLedSize,
              open ? 1 : 0);
    const bool fixLit = dashboard.fixValid && !stale(r.fix);
    const int fixFrame = !open ? 0 : (fixLit ? 1 : 3);
    drawFrame(dc, IDB_FIX_INDICATOR, kFixIndicatorX, kFixIndicatorY, kFixIndicatorWidth,
              kFixIndicatorHeight, fixFrame);

    char text[64];
    SelectObject(dc, drawing.coordinateFont);
    SetTextColor(dc, stale(r.position) ? kStaleOnDark : kLiveOnDark);
    if (!r.position.known || !formatDegrees(r.latitude, true, text, sizeof text))
        std::snprintf(text, sizeof text, "--");
    drawCentredNarrow(dc, kLatitudeRect, text);
    if (!r.position.known || !formatDegrees(r.longitude, false, text, sizeof text))
        std::snprintf(text, sizeof text, "--");
    drawCentredNarrow(dc, kLongitudeRect, text);

    SelectObject(dc, drawing.smallFont);
    SetTextColor(dc, dashboard.timeValid && !stale(r.time) ? kLiveOnDark : kStaleOnDark);
    const SYSTEMTIME& t = dashboard.timeIsUtc ? dashboard.utcDisplayTime : dashboard.displayTime;
    if (dashboard.timeValid) {
        formatDate(t.wYear, t.wMonth, t.wDay, text, sizeof text);
        drawCentredNarrow(dc, kDateRect, text);
        formatTime(t.wHour, t.wMinute, t.wSecond, text, sizeof text);
        drawCentredNarrow(dc, kTimeRect, text);
    } else {
        drawCentred(dc, kDateRect, L"----/--/--");
        drawCentred(dc, kTimeRect, L"--:--:--");
    }
    SelectObject(dc, drawing.statusFont);
    SetTextColor(dc, kLabelOnPlate);
    drawCentred(dc, kTimeZoneRect, dashboard.timeIsUtc ? L"UTC" : L"local");
    drawCentred(dc, kDateSourceRect, dashboard.timeValid && dashboard.dateFromPc ? L"PC" : L"");

    SetTextColor(dc, stale(r.quality) ? kStaleOnDark : kLiveOnDark);
    formatFixLine(r, text, sizeof text);
    drawCentredNarrow(dc, kFixLineRect, text);
    formatDopLine(r, text, sizeof text);
    drawCentredNarrow(dc, kDopLineRect, text);

    SetTextColor(dc, RGB(0, 0, 0));
    formatShownStatus(text, sizeof text);
    // Not every status holds on one line of the box.
    wchar_t wideStatus[kNarrowTextSize];
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wideStatus, kNarrowTextSize) == 0)
        wideStatus[0] = L'\0';
    RECT status = toRect(kReceiverStatusRect);
    RECT measured = status;
    DrawTextW(dc, wideStatus, -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int spare = (status.bottom - status.top) - (measured.bottom - measured.top);
    if (spare > 0)
        status.top += spare / 2;
    DrawTextW(dc, wideStatus, -1, &status, DT_CENTER | DT_WORDBREAK);
    // The restart's result is a sentence: it wraps onto the box's second line.
    RECT ttff = toRect(kTtffRect);
    RECT ttffMeasured = ttff;
    DrawTextW(dc, dashboard.ttffText, -1, &ttffMeasured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int ttffSpare = (ttff.bottom - ttff.top) - (ttffMeasured.bottom - ttffMeasured.top);
    if (ttffSpare > 0)
        ttff.top += ttffSpare / 2;
    DrawTextW(dc, dashboard.ttffText, -1, &ttff, DT_CENTER | DT_WORDBREAK);

    SelectObject(dc, drawing.largeFont);
    SetTextColor(dc, RGB(0, 0, 0));
    drawCentred(dc, kPortNameRect,
                portReadoutText(sourceSettings.kind, portSettings.portName, kPortNameLength));
    baudReadoutText(sourceSettings.kind, portSettings.baudRate, text, sizeof text);
    // A rate still being tried reads as a question.
    if (baudHuntRunning())
        lstrcatA(text, "?");
    drawCentredNarrow(dc, kBaudRateRect, text);

    paintSpeedGauge(dc);
    paintCourseGauge(dc);
}

}  // namespace

const wchar_t* portReadoutText(ReceiverSourceKind kind, const wchar_t* portName, size_t capacity)
{
    switch (kind) {
    case ReceiverSourceKind::Network:
        return L"TCP";
    case ReceiverSourceKind::Recording:
        return L"FILE";
    case ReceiverSourceKind::SerialPort:
        break;
    }
    return portNameSuffix(portName, capacity);
}

void baudReadoutText(ReceiverSourceKind kind, uint32_t baudRate, char* out, size_t size)
{
    if (kind == ReceiverSourceKind::Network) {
        lstrcpynA(out, "-", static_cast<int>(size));
        return;
    }
    formatBaudRate(baudRate, out, size);
}

void formatShownStatus(char* out, size_t size)
{
    // A network receiver that cannot be reached says why, not "receiver silent".
    wchar_t trouble[64];
    if (networkSourceTrouble(trouble, 64)) {
        if (WideCharToMultiByte(CP_ACP, 0, trouble, -1, out, static_cast<int>(size), nullptr,
                                nullptr) == 0 &&
            size > 0)
            out[0] = '\0';
        return;
    }
    if (dashboard.receiverUnplugged && !portIsOpen()) {
        lstrcpynA(out, "receiver unplugged", static_cast<int>(size));
        return;
    }
    formatReceiverStatus(dashboard.readings, programClock.ticks32(), out, size);
    if (baudHuntRunning())
        baudHunt.formatStatus(out, size);
}

void paintSpeedGauge(HDC dc)
{
    paintGauge(dc, kSpeedGaugeCentre, speedNeedleDegrees(dashboard.speedKmh), kSpeedHubRect,
               kSpeedNumberRect, dashboard.speedKmh, dashboard.readings.speed);
}

void paintCourseGauge(HDC dc)
{
    paintGauge(dc, kCourseGaugeCentre, courseNeedleDegrees(dashboard.courseDeg), kCourseHubRect,
               kCourseNumberRect, dashboard.courseDeg, dashboard.readings.course);
}

void paintDashboard(HDC dc)
{
    // Without memory for the buffer the face is drawn straight to the window rather than
    // not at all.
    static KeptSurface kept;
    const DisplayScale& s = displayScale;
    BufferedPaint surface(dc, s.toScreen(kMainWidth), s.toScreen(kMainHeight), &kept, s.factor());
    paintFace(surface.dc());
    surface.present();
}

void invalidateArea(const PixelRect& area)
{
    if (!mainWindow)
        return;
    // The area is the layout's; the window is at the screen's scale. One pixel more on each
    // side: text drawn through the scaled transform may reach into the rounded edge.
    const PixelRect scaled = displayScale.rectToScreen(area);
    RECT r = toRect(scaled);
    if (!displayScale.isOne())
        InflateRect(&r, 1, 1);
    InvalidateRect(mainWindow, &r, FALSE);
}
