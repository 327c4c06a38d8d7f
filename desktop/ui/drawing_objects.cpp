#include "drawing_objects.h"

#include "app_state.h"
#include "resource_ids.h"

DrawingObjects drawing;

namespace {

HFONT makeArial(int height)
{
    return CreateFontW(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                       L"Arial");
}

HBITMAP loadSkin(int id)
{
    return LoadBitmapW(appInstance, MAKEINTRESOURCEW(id));
}

}  // namespace

void createDrawingObjects()
{
    drawing.backgroundBrush = CreateSolidBrush(kBackgroundColour);
    drawing.panelBrush = CreateSolidBrush(kPanelColour);
    drawing.smallFont = makeArial(12);
    drawing.largeFont = makeArial(16);
    drawing.needlePen = CreatePen(PS_SOLID, 1, RGB(255, 128, 128));
    drawing.titleBitmap = loadSkin(IDB_TITLE);
    drawing.dashboardBitmap = loadSkin(IDB_DASHBOARD);
    drawing.trackingBitmap = loadSkin(IDB_TRACKING_VIEW);
    drawing.signalBitmap = loadSkin(IDB_SIGNAL_VIEW);
}

void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy)
{
    if (!bitmap)
        return;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, x, y, w, h, source, sx, sy, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}
