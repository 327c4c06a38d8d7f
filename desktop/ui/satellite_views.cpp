#include "satellite_views.h"

#include <cstdio>

#include "app_state.h"
#include "dashboard_geometry.h"
#include "dashboard_layout.h"
#include "drawing_objects.h"
#include "resource_ids.h"
#include "tooltips.h"

namespace {

constexpr int kTrackingWidth = 398, kTrackingHeight = 265;
constexpr int kSignalWidth = 402, kSignalHeight = 265;

int slotsToDraw()
{
    const int n = dashboard.satellites.satellitesInView;
    return n < kGsvSlotCount ? n : kGsvSlotCount;
}

int markerBitmapFor(SatelliteStatus status)
{
    switch (status) {
    case SatelliteStatusTracked:
        return IDB_MARKER_TRACKED;
    case SatelliteStatusUsed:
        return IDB_MARKER_USED;
    default:
        return IDB_MARKER_IN_VIEW;
    }
}

void drawMarker(HDC dc, int resourceId, int x, int y)
{
    HBITMAP bitmap = LoadBitmapW(appInstance, MAKEINTRESOURCEW(resourceId));
    if (!bitmap)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    TransparentBlt(dc, x, y, kSkyMarkerWidth, kSkyMarkerHeight, source, 0, 0, kSkyMarkerWidth,
                   kSkyMarkerHeight, RGB(0, 0, 0));
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

}  // namespace

void paintTrackingView(HDC dc)
{
    drawBitmap(dc, drawing.trackingBitmap, 0, 0, kTrackingWidth, kTrackingHeight, 0, 0);
    // Before the empty-table return: the tips of satellites that all left must go too.
    pruneSatelliteToolTips();
    if (dashboard.satellites.satellitesInView == 0)
        return;

    HGDIOBJ oldFont = SelectObject(dc, drawing.smallFont);
    SetBkMode(dc, TRANSPARENT);
    const int n = slotsToDraw();
    for (int i = 0; i < n; ++i) {
        const GsvSlot& slot = dashboard.satellites.slots[i];
        if (slot.prn == 0)
            continue;
        const PixelPoint centre = skyPosition(slot.elevation, slot.azimuth);
        drawMarker(dc, markerBitmapFor(slot.status), centre.x - kSkyMarkerWidth / 2,
                   centre.y - kSkyMarkerHeight / 2);

        wchar_t text[64];
        swprintf(text, 64, L"%d", slot.prn);
        RECT label{centre.x - 8, centre.y - 9, centre.x + 8, centre.y + 7};
        DrawTextW(dc, text, -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);

        swprintf(text, 64, L"SV: %d, Azimuth: %d, Elevation: %d", slot.prn, slot.azimuth,
                 slot.elevation);
        RECT tool{centre.x - kSkyMarkerWidth / 2, centre.y - kSkyMarkerHeight / 2,
                  centre.x + kSkyMarkerWidth / 2, centre.y + kSkyMarkerHeight / 2};
        setToolTip(trackingView, tool, text, IDT_SATELLITE_FIRST + slot.prn);
    }
    SelectObject(dc, oldFont);
}

void paintSignalView(HDC dc)
{
    drawBitmap(dc, drawing.signalBitmap, 0, 0, kSignalWidth, kSignalHeight, 0, 0);
    if (dashboard.satellites.satellitesInView == 0)
        return;

    SetBkMode(dc, TRANSPARENT);
    const int n = slotsToDraw();
    for (int i = 0; i < n; ++i) {
        const GsvSlot& slot = dashboard.satellites.slots[i];
        if (slot.prn == 0)
            continue;
        COLORREF colour = RGB(255, 0, 0);
        int barBitmap = IDB_BAR_IN_VIEW;
        if (slot.status == SatelliteStatusTracked) {
            colour = RGB(128, 0, 255);
            barBitmap = IDB_BAR_TRACKED;
        } else if (slot.status == SatelliteStatusUsed) {
            colour = RGB(0, 255, 0);
            barBitmap = IDB_BAR_USED;
        }
        SetTextColor(dc, colour);
        const int left = signalLabelLeft(i);
        wchar_t text[16];
        swprintf(text, 16, L"%d", slot.prn);
        RECT label{left, kSignalLabelTop, left + kSignalLabelWidth, kSignalLabelBottom};
        DrawTextW(dc, text, -1, &label, DT_CENTER | DT_TOP);

        const int h = signalBarHeight(slot.snr);
        if (h > 0) {
            HBITMAP bar = LoadBitmapW(appInstance, MAKEINTRESOURCEW(barBitmap));
            drawBitmap(dc, bar, left, kSignalLabelTop - h, kSignalLabelWidth, h, 0,
                       kSignalBarHeight - h);
            if (bar)
                DeleteObject(bar);
        }
    }
}
