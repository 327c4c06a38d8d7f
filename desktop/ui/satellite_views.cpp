#include "satellite_views.h"

#include <cstdio>

#include "app_state.h"
#include "dashboard_geometry.h"
#include "dashboard_layout.h"
#include "drawing_objects.h"
#include "gdi_guards.h"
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

void drawSky(HDC dc)
{
    drawBitmap(dc, drawing.trackingBitmap, 0, 0, kTrackingWidth, kTrackingHeight, 0, 0);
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
        drawBitmapKeyed(dc, markerBitmapFor(slot.status), centre.x - kSkyMarkerWidth / 2,
                        centre.y - kSkyMarkerHeight / 2, kSkyMarkerWidth, kSkyMarkerHeight, 0, 0,
                        RGB(0, 0, 0));

        wchar_t text[16];
        swprintf(text, 16, L"%d", slot.prn);
        RECT label{centre.x - 8, centre.y - 9, centre.x + 8, centre.y + 7};
        DrawTextW(dc, text, -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

void drawBars(HDC dc)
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
        HBITMAP bar = drawing.barInView;
        if (slot.status == SatelliteStatusTracked) {
            colour = RGB(128, 0, 255);
            bar = drawing.barTracked;
        } else if (slot.status == SatelliteStatusUsed) {
            colour = RGB(0, 255, 0);
            bar = drawing.barUsed;
        }
        SetTextColor(dc, colour);
        const int left = signalLabelLeft(i);
        wchar_t text[16];
        swprintf(text, 16, L"%d", slot.prn);
        RECT label{left, kSignalLabelTop, left + kSignalLabelWidth, kSignalLabelBottom};
        DrawTextW(dc, text, -1, &label, DT_CENTER | DT_TOP);

        const int h = signalBarHeight(slot.snr);
        if (h > 0)
            drawBitmap(dc, bar, left, kSignalLabelTop - h, kSignalLabelWidth, h, 0,
                       kSignalBarHeight - h);
    }
}

}  // namespace

void paintTrackingView(HDC dc)
{
    // Drawn whole off screen first: straight onto the view, a frame could be caught
    // between the bare dish and its markers.
    BufferedPaint surface(dc, kTrackingWidth, kTrackingHeight);
    drawSky(surface.dc());
    surface.present();
}

void paintSignalView(HDC dc)
{
    BufferedPaint surface(dc, kSignalWidth, kSignalHeight);
    drawBars(surface.dc());
    surface.present();
}

void updateSatelliteToolTips()
{
    // Before the empty-table return: the tips of satellites that all left must go too.
    pruneSatelliteToolTips();
    if (!trackingView)
        return;
    const int n = slotsToDraw();
    for (int i = 0; i < n; ++i) {
        const GsvSlot& slot = dashboard.satellites.slots[i];
        if (slot.prn == 0)
            continue;
        const PixelPoint centre = skyPosition(slot.elevation, slot.azimuth);
        wchar_t text[96];
        swprintf(text, 96, L"SV: %d, Azimuth: %d, Elevation: %d", slot.prn, slot.azimuth,
                 slot.elevation);
        RECT tool{centre.x - kSkyMarkerWidth / 2, centre.y - kSkyMarkerHeight / 2,
                  centre.x + kSkyMarkerWidth / 2, centre.y + kSkyMarkerHeight / 2};
        setToolTip(trackingView, tool, text, IDT_SATELLITE_FIRST + slot.prn);
    }
}
