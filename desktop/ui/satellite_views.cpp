#include "satellite_views.h"

#include <cstdio>

#include "app_state.h"
#include "dashboard_geometry.h"
#include "dashboard_layout.h"
#include "drawing_objects.h"
#include "gdi_guards.h"
#include "resource_ids.h"
#include "satellite_display.h"
#include "tooltips.h"

namespace {

constexpr COLORREF kStaleSatellite = RGB(128, 128, 128);
constexpr COLORREF kStaleBar = RGB(96, 96, 96);

// Decided once per paint, so every marker and bar of one picture agrees.
bool paintingStale = false;

constexpr int kTrackingWidth = 398, kTrackingHeight = 265;
constexpr int kSignalWidth = 402, kSignalHeight = 265;

int slotsToDraw()
{
    const int n = dashboard.satellites.satellitesInView;
    return n < kGsvSlotCount ? n : kGsvSlotCount;
}

HBITMAP markerBitmapFor(SatelliteStatus status)
{
    switch (status) {
    case SatelliteStatusTracked:
        return drawing.markerTracked;
    case SatelliteStatusUsed:
        return drawing.markerUsed;
    default:
        return drawing.markerInView;
    }
}

void drawGnssSky(HDC dc);
void drawGnssBars(HDC dc);
void drawStaleMarker(HDC dc, PixelPoint centre);
void drawStaleBar(HDC dc, int left, int top, int width, int height);
void drawScaleZero(HDC dc);
void drawSnr(HDC dc, int left, int top, int snr);
bool gnssDisplay();

void drawSky(HDC dc)
{
    drawBitmap(dc, drawing.trackingBitmap, 0, 0, kTrackingWidth, kTrackingHeight, 0, 0);
    if (gnssDisplay()) {
        drawGnssSky(dc);
        return;
    }
    if (dashboard.satellites.satellitesInView == 0)
        return;

    SelectionGuard font(dc, drawing.smallFont);
    SetBkMode(dc, TRANSPARENT);
    const int n = slotsToDraw();
    for (int i = 0; i < n; ++i) {
        const GsvSlot& slot = dashboard.satellites.slots[i];
        if (slot.prn == 0)
            continue;
        const PixelPoint centre = skyPosition(slot.elevation, slot.azimuth);
        if (paintingStale)
            drawStaleMarker(dc, centre);
        else
            drawBitmapKeyed(dc, markerBitmapFor(slot.status), centre.x - kSkyMarkerWidth / 2,
                            centre.y - kSkyMarkerHeight / 2, kSkyMarkerWidth, kSkyMarkerHeight, 0,
                            0, RGB(0, 0, 0));

        wchar_t text[16];
        swprintf(text, 16, L"%d", slot.prn);
        RECT label{centre.x - 8, centre.y - 9, centre.x + 8, centre.y + 7};
        DrawTextW(dc, text, -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

void drawBars(HDC dc)
{
    drawBitmap(dc, drawing.signalBitmap, 0, 0, kSignalWidth, kSignalHeight, 0, 0);
    drawScaleZero(dc);
    if (gnssDisplay()) {
        drawGnssBars(dc);
        return;
    }
    if (dashboard.satellites.satellitesInView == 0)
        return;

    SetBkMode(dc, TRANSPARENT);
    const int n = slotsToDraw();
    for (int i = 0; i < n; ++i) {
        const GsvSlot& slot = dashboard.satellites.slots[i];
        if (slot.prn == 0)
            continue;
        COLORREF colour = RGB(255, 0, 0);
        HBITMAP bar = drawing.barInView;
        if (slot.status == SatelliteStatusTracked) {
            colour = RGB(128, 0, 255);
            bar = drawing.barTracked;
        } else if (slot.status == SatelliteStatusUsed) {
            colour = RGB(0, 255, 0);
            bar = drawing.barUsed;
        }
        SetTextColor(dc, paintingStale ? kStaleSatellite : colour);
        const int left = signalLabelLeft(i);
        wchar_t text[16];
        swprintf(text, 16, L"%d", slot.prn);
        RECT label{left, kSignalLabelTop, left + kSignalLabelWidth, kSignalLabelBottom};
        DrawTextW(dc, text, -1, &label, DT_CENTER | DT_TOP);

        const int h = signalBarHeight(slot.snr);
        if (h > 0) {
            if (paintingStale)
                drawStaleBar(dc, left, kSignalLabelTop - h, kSignalLabelWidth, h);
            else
                drawBitmap(dc, bar, left, kSignalLabelTop - h, kSignalLabelWidth, h, 0,
                           kSignalBarHeight - h);
            SelectionGuard font(dc, drawing.tinyFont);
            drawSnr(dc, left, kSignalLabelTop - h, slot.snr);
        }
    }
}

// The merged table, shown once the receiver is more than a GPS-only one.
bool gnssDisplay()
{
    return dashboard.readings.skyTable.known && needsGnssDisplay(dashboard.readings.sky);
}

int skyCount()
{
    const SkyView& sky = dashboard.readings.sky;
    return sky.satelliteCount < kSkySatelliteCapacity ? sky.satelliteCount : kSkySatelliteCapacity;
}

COLORREF statusColour(SatelliteStatus status)
{
    if (paintingStale)
        return kStaleSatellite;
    switch (status) {
    case SatelliteStatusUsed:
        return RGB(0, 255, 0);
    case SatelliteStatusTracked:
        return RGB(128, 0, 255);
    default:
        return RGB(255, 0, 0);
    }
}

HBITMAP barBitmapFor(SatelliteStatus status)
{
    switch (status) {
    case SatelliteStatusUsed:
        return drawing.barUsed;
    case SatelliteStatusTracked:
        return drawing.barTracked;
    default:
        return drawing.barInView;
    }
}

// Each constellation has its own marker shape and edge colour; the fill says used,
// tracked or no signal as the GPS markers do.
struct SystemLook {
    GnssSystem system;
    COLORREF edge;
    int shape;  // 0 circle, 1 square, 2 diamond, 3 triangle, 4 inverted triangle
};
constexpr SystemLook kLooks[] = {
    {GnssSystem::Gps, RGB(255, 255, 255), 0},     {GnssSystem::Sbas, RGB(160, 160, 160), 1},
    {GnssSystem::Glonass, RGB(255, 160, 40), 1},  {GnssSystem::Galileo, RGB(80, 220, 255), 2},
    {GnssSystem::BeiDou, RGB(255, 230, 60), 3},   {GnssSystem::Qzss, RGB(255, 120, 200), 4},
    {GnssSystem::NavIc, RGB(170, 255, 120), 2},   {GnssSystem::Other, RGB(200, 200, 200), 0},
    {GnssSystem::Unknown, RGB(200, 200, 200), 0},
};

const SystemLook& lookOf(GnssSystem system)
{
    for (const SystemLook& look : kLooks)
        if (look.system == system)
            return look;
    return kLooks[sizeof kLooks / sizeof kLooks[0] - 1];
}

constexpr int kMarkerRadius = 5;

void drawShape(HDC dc, const SystemLook& look, COLORREF fill, int x, int y, int r)
{
    // Made per marker and given back at once: the colours vary, the count stays fixed.
    GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, look.edge));
    SelectionGuard selectedBrush(dc, brush.get());
    SelectionGuard selectedPen(dc, pen.get());
    switch (look.shape) {
    case 1:
        Rectangle(dc, x - r, y - r, x + r + 1, y + r + 1);
        break;
    case 2: {
        const POINT p[4] = {{x, y - r - 1}, {x + r + 1, y}, {x, y + r + 1}, {x - r - 1, y}};
        Polygon(dc, p, 4);
        break;
    }
    case 3: {
        const POINT p[3] = {{x, y - r - 1}, {x + r + 1, y + r}, {x - r - 1, y + r}};
        Polygon(dc, p, 3);
        break;
    }
    case 4: {
        const POINT p[3] = {{x - r - 1, y - r}, {x + r + 1, y - r}, {x, y + r + 1}};
        Polygon(dc, p, 3);
        break;
    }
    default:
        Ellipse(dc, x - r, y - r, x + r + 1, y + r + 1);
        break;
    }
}

void drawWide(HDC dc, const char* utf8, RECT& box, UINT format)
{
    wchar_t wide[200];
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 200) == 0)
        return;
    DrawTextW(dc, wide, -1, &box, format);
}

void drawGnssSky(HDC dc)
{
    const SkyView& sky = dashboard.readings.sky;
    SelectionGuard font(dc, drawing.statusFont);
    SetBkMode(dc, TRANSPARENT);
    LabelPlacer labels;
    bool present[kGnssSystemCount] = {};
    const int n = skyCount();
    for (int i = 0; i < n; ++i) {
        const SkySatellite& s = sky.satellites[i];
        present[static_cast<int>(s.system) % kGnssSystemCount] = true;
        if (!s.positionKnown)
            continue;
        const PixelPoint c = skyPosition(s.elevation, s.azimuth);
        drawShape(dc, lookOf(s.system), statusColour(s.status), c.x, c.y, kMarkerRadius);
        char text[16];
        formatSatelliteLabel(s, text, sizeof text);
        wchar_t wide[16];
        const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 16) - 1;
        if (length <= 0)
            continue;
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide, length, &extent);
        LabelBox box{};
        if (!labels.place(c.x, c.y, kMarkerRadius + 1, kMarkerRadius + 1, extent.cx, extent.cy,
                          box))
            continue;
        SetTextColor(dc, RGB(235, 240, 250));
        TextOutW(dc, box.left, box.top, wide, length);
    }
    // The legend: only the constellations in view, down the left edge.
    int y = 24;
    for (const SystemLook& look : kLooks) {
        if (!present[static_cast<int>(look.system) % kGnssSystemCount])
            continue;
        drawShape(dc, look, RGB(40, 50, 70), 14, y + 6, 4);
        SetTextColor(dc, RGB(200, 210, 225));
        RECT name{24, y, 120, y + 13};
        drawWide(dc, gnssSystemName(look.system), name, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
        y += 14;
    }
}

// The satellites that get a bar: every one in view when they fit, else the tracked ones.
int barSatellites(const SkySatellite* chosen[kSignalBarCapacity], int& leftOut)
{
    const SkyView& sky = dashboard.readings.sky;
    const int n = skyCount();
    const bool all = n <= kSignalBarCapacity;
    int count = 0;
    leftOut = 0;
    for (int i = 0; i < n; ++i) {
        const SkySatellite& s = sky.satellites[i];
        if (!all && s.status == SatelliteStatusInView)
            continue;
        if (count < kSignalBarCapacity)
            chosen[count++] = &s;
        else
            ++leftOut;
    }
    return count;
}

void drawGnssBars(HDC dc)
{
    const SkySatellite* chosen[kSignalBarCapacity];
    int leftOut = 0;
    const int count = barSatellites(chosen, leftOut);
    if (count > kGsvSlotCount) {
        // The artwork's twelve wells would show between narrower bars.
        RECT wells{20, 152, 378, 253};
        GdiObject<HBRUSH> dark(CreateSolidBrush(RGB(16, 20, 28)));
        FillRect(dc, &wells, dark.get());
    }
    SetBkMode(dc, TRANSPARENT);
    SelectionGuard font(dc, count > kGsvSlotCount ? drawing.tinyFont : drawing.coordinateFont);
    for (int i = 0; i < count; ++i) {
        const SkySatellite& s = *chosen[i];
        BarPlace p{};
        if (!signalBarPlace(i, count, p))
            continue;
        const int h = scaledBarHeight(s.snr, p.fullHeight);
        if (h > 0 && paintingStale)
            drawStaleBar(dc, p.left, p.labelTop - h, p.width, h);
        else if (h > 0)
            drawBitmap(dc, barBitmapFor(s.status), p.left, p.labelTop - h, p.width, h, 0,
                       kSignalBarHeight - h);
        if (h > 0 && count <= kGsvSlotCount) {
            SelectionGuard small(dc, drawing.tinyFont);
            SetTextColor(dc, statusColour(s.status));
            drawSnr(dc, p.left, p.labelTop - h, s.snr);
        }
        SetTextColor(dc, statusColour(s.status));
        char text[16];
        formatSatelliteLabel(s, text, sizeof text);
        RECT label{p.left - 3, p.labelTop, p.left + p.width + 3, p.labelBottom};
        if (count > kGsvSlotCount) {
            // Letter over number: a narrow bar has no room for both side by side.
            char letter[2] = {text[0], '\0'};
            RECT top{label.left, label.top, label.right, label.top + 8};
            drawWide(dc, letter, top, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOCLIP);
            RECT bottom{label.left, label.top + 8, label.right, label.bottom};
            drawWide(dc, text + 1, bottom, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOCLIP);
        } else {
            drawWide(dc, text, label, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOCLIP);
        }
    }
    if (leftOut > 0) {
        char more[16];
        std::snprintf(more, sizeof more, "+%d", leftOut);
        SetTextColor(dc, RGB(220, 220, 220));
        RECT box{330, 140, 378, 152};
        drawWide(dc, more, box, DT_SINGLELINE | DT_RIGHT);
    }
}

void drawStaleMarker(HDC dc, PixelPoint centre)
{
    GdiObject<HBRUSH> brush(CreateSolidBrush(kStaleSatellite));
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kStaleBar));
    SelectionGuard selectedBrush(dc, brush.get());
    SelectionGuard selectedPen(dc, pen.get());
    Ellipse(dc, centre.x - 7, centre.y - 7, centre.x + 8, centre.y + 8);
}

void drawStaleBar(HDC dc, int left, int top, int width, int height)
{
    GdiObject<HBRUSH> brush(CreateSolidBrush(kStaleBar));
    RECT bar{left, top, left + width, top + height};
    FillRect(dc, &bar, brush.get());
}

// The scale's foot: the artwork marks 10 to 50.
void drawScaleZero(HDC dc)
{
    SelectionGuard font(dc, drawing.tinyFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(150, 160, 175));
    RECT zero{380, kSignalLabelTop - 6, 400, kSignalLabelTop + 6};
    DrawTextW(dc, L"0", -1, &zero, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void setTip(HWND owner, const RECT& rect, const SkySatellite& s, UINT id)
{
    char utf8[200];
    formatSatelliteTip(s, utf8, sizeof utf8);
    wchar_t text[200];
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text, 200) == 0)
        return;
    setToolTip(owner, rect, text, id);
}

// The SNR as a number over each bar of the GPS-only display.
void drawSnr(HDC dc, int left, int top, int snr)
{
    wchar_t text[8];
    swprintf(text, 8, L"%d", snr);
    // Two rows clear of the bar, so its top edge stays the artwork's own.
    RECT box{left - 2, top - 13, left + kSignalLabelWidth + 2, top - 2};
    DrawTextW(dc, text, -1, &box, DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOCLIP);
}

}  // namespace

bool satelliteViewsStale()
{
    const DashboardReadings& r = dashboard.readings;
    const Stamp& table = gnssDisplay() ? r.skyTable : r.satelliteTable;
    // A closed port forgets the table (nothing is left to grey); a table set without a
    // stamp is drawn as it is.
    return table.known && readingAged(r, table, programClock.ticks32());
}

void paintTrackingView(HDC dc)
{
    paintingStale = satelliteViewsStale();
    // Drawn whole off screen first: straight onto the view, a frame could be caught
    // between the bare dish and its markers.
    static KeptSurface kept;
    const DisplayScale& s = displayScale;
    BufferedPaint surface(dc, s.toScreen(kTrackingWidth), s.toScreen(kTrackingHeight), &kept,
                          s.factor());
    drawSky(surface.dc());
    surface.present();
}

void paintSignalView(HDC dc)
{
    paintingStale = satelliteViewsStale();
    static KeptSurface kept;
    const DisplayScale& s = displayScale;
    BufferedPaint surface(dc, s.toScreen(kSignalWidth), s.toScreen(kSignalHeight), &kept,
                          s.factor());
    drawBars(surface.dc());
    surface.present();
}

void updateSatelliteToolTips()
{
    if (!trackingView)
        return;
    if (gnssDisplay()) {
        removeToolTips(trackingView, IDT_SATELLITE_FIRST, IDT_SATELLITE_LAST);
        const SkyView& sky = dashboard.readings.sky;
        const int n = skyCount();
        int tools = 0;
        for (int i = 0; i < n; ++i) {
            const SkySatellite& s = sky.satellites[i];
            if (!s.positionKnown)
                continue;
            const PixelPoint c = skyPosition(s.elevation, s.azimuth);
            const int r = kMarkerRadius + 2;
            setTip(trackingView, RECT{c.x - r, c.y - r, c.x + r + 1, c.y + r + 1}, s,
                   IDT_SKY_SATELLITE_FIRST + tools++);
        }
        removeToolTips(trackingView, IDT_SKY_SATELLITE_FIRST + tools, IDT_SKY_SATELLITE_LAST);
        const SkySatellite* chosen[kSignalBarCapacity];
        int leftOut = 0;
        const int bars = barSatellites(chosen, leftOut);
        for (int i = 0; i < bars; ++i) {
            BarPlace p{};
            if (signalBarPlace(i, bars, p) && signalView)
                setTip(signalView,
                       RECT{p.left, p.labelTop - p.fullHeight, p.left + p.width, p.labelBottom},
                       *chosen[i], IDT_SIGNAL_BAR_FIRST + i);
        }
        if (signalView)
            removeToolTips(signalView, IDT_SIGNAL_BAR_FIRST + bars, IDT_SIGNAL_BAR_LAST);
        return;
    }
    removeToolTips(trackingView, IDT_SKY_SATELLITE_FIRST, IDT_SKY_SATELLITE_LAST);
    // Before the empty-table return: the tips of satellites that all left must go too.
    pruneSatelliteToolTips();
    const int n = slotsToDraw();
    int bars = 0;
    for (int i = 0; i < n; ++i) {
        const GsvSlot& slot = dashboard.satellites.slots[i];
        if (slot.prn == 0)
            continue;
        char utf8[160];
        formatSlotTip(slot.prn, slot.elevation, slot.azimuth, slot.snr, slot.status, utf8,
                      sizeof utf8);
        wchar_t text[160];
        if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text, 160) == 0)
            continue;
        const PixelPoint centre = skyPosition(slot.elevation, slot.azimuth);
        RECT tool{centre.x - kSkyMarkerWidth / 2, centre.y - kSkyMarkerHeight / 2,
                  centre.x + kSkyMarkerWidth / 2, centre.y + kSkyMarkerHeight / 2};
        if (slot.prn <= IDT_SATELLITE_LAST - IDT_SATELLITE_FIRST)
            setToolTip(trackingView, tool, text, IDT_SATELLITE_FIRST + slot.prn);
        if (signalView) {
            const int left = signalLabelLeft(i);
            setToolTip(signalView,
                       RECT{left, kSignalLabelTop - kSignalBarHeight, left + kSignalLabelWidth,
                            kSignalLabelBottom},
                       text, IDT_SIGNAL_BAR_FIRST + static_cast<UINT>(i));
            bars = i + 1;
        }
    }
    if (signalView)
        removeToolTips(signalView, IDT_SIGNAL_BAR_FIRST + static_cast<UINT>(bars),
                       IDT_SIGNAL_BAR_LAST);
}
