#include "drawing_objects.h"

#include "app_state.h"
#include "gdi_guards.h"
#include "resource_ids.h"

DrawingObjects drawing;

namespace {

HFONT makeFont(int height, int weight, const wchar_t* face)
{
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                       face);
}

HBITMAP loadSkin(int id)
{
    return LoadBitmapW(appInstance, MAKEINTRESOURCEW(id));
}

struct SkinSlot {
    int resourceId;
    HBITMAP DrawingObjects::*member;
};

constexpr SkinSlot kSkin[] = {
    {IDB_TITLE, &DrawingObjects::titleBitmap},
    {IDB_DASHBOARD, &DrawingObjects::dashboardBitmap},
    {IDB_TRACKING_VIEW, &DrawingObjects::trackingBitmap},
    {IDB_SIGNAL_VIEW, &DrawingObjects::signalBitmap},
    {IDB_RED_LED, &DrawingObjects::redLed},
    {IDB_GREEN_LED, &DrawingObjects::greenLed},
    {IDB_FIX_INDICATOR, &DrawingObjects::fixIndicator},
    {IDB_MARKER_USED, &DrawingObjects::markerUsed},
    {IDB_MARKER_TRACKED, &DrawingObjects::markerTracked},
    {IDB_MARKER_IN_VIEW, &DrawingObjects::markerInView},
    {IDB_BAR_USED, &DrawingObjects::barUsed},
    {IDB_BAR_TRACKED, &DrawingObjects::barTracked},
    {IDB_BAR_IN_VIEW, &DrawingObjects::barInView},
    {IDB_CONNECT_BUTTON, &DrawingObjects::connectButton},
    {IDB_DISCONNECT_BUTTON, &DrawingObjects::disconnectButton},
    {IDB_RECORD_BUTTON, &DrawingObjects::recordButton},
    {IDB_EXIT_BUTTON, &DrawingObjects::exitButton},
    {IDB_HELP_BUTTON, &DrawingObjects::helpButton},
    {IDB_MINIMIZE_BUTTON, &DrawingObjects::minimizeButton},
    {IDB_CLOSE_BUTTON, &DrawingObjects::closeButton},
    {IDB_SETCLOCK_BUTTON, &DrawingObjects::setClockButton},
    {IDB_HWRESET_BUTTON, &DrawingObjects::hwResetButton},
    {IDB_PAUSE_BUTTON, &DrawingObjects::pauseButton},
};

}  // namespace

void createDrawingObjects()
{
    // A second start-up in one process (the tests make several) keeps the first set.
    if (drawing.backgroundBrush)
        return;
    drawing.backgroundBrush = CreateSolidBrush(kBackgroundColour);
    drawing.panelBrush = CreateSolidBrush(kPanelColour);
    drawing.smallFont = makeFont(12, FW_BOLD, L"Arial");
    drawing.largeFont = makeFont(16, FW_BOLD, L"Arial");
    drawing.versionFont = makeFont(22, FW_BOLD, L"Monotype Corsiva");
    drawing.coordinateFont = makeFont(11, FW_BOLD, L"Arial");
    drawing.statusFont = makeFont(11, FW_NORMAL, L"Arial");
    drawing.tinyFont = makeFont(9, FW_NORMAL, L"Arial");
    drawing.needlePen = CreatePen(PS_SOLID, 1, RGB(255, 128, 128));
    for (const SkinSlot& slot : kSkin)
        drawing.*slot.member = loadSkin(slot.resourceId);
}

HBITMAP skinBitmap(int resourceId)
{
    for (const SkinSlot& slot : kSkin)
        if (slot.resourceId == resourceId)
            return drawing.*slot.member;
    return nullptr;
}

namespace {

// Selecting a bitmap into a DC asks the window system about the display under Wine, a
// round trip per drawn piece; so every picture drawn from keeps a DC of its own with it
// selected, made on its first draw and kept, like the pictures, for the process's life.
struct SourceDc {
    HBITMAP picture;
    HDC dc;
};
// Room for the skin at both sizes and the sky markers' masks at both sizes.
SourceDc sourceDcs[64] = {};

HDC sourceDcFor(HBITMAP picture)
{
    for (const SourceDc& s : sourceDcs)
        if (s.picture == picture)
            return s.dc;
    for (SourceDc& s : sourceDcs) {
        if (s.picture)
            continue;
        HDC dc = CreateCompatibleDC(nullptr);
        if (!dc)
            return nullptr;
        if (!SelectObject(dc, picture)) {
            DeleteDC(dc);
            return nullptr;
        }
        s = SourceDc{picture, dc};
        return dc;
    }
    return nullptr;  // more pictures than slots: drawn through a DC of the moment
}

// TransparentBlt also costs a round trip per call (a sky of 48 markers, several times a
// second), so each keyed picture gets a mask once: white where the picture has the key
// colour, black elsewhere.
struct KeyMask {
    HBITMAP picture;
    COLORREF key;
    HBITMAP mask;
};
KeyMask keyMasks[8] = {};

HBITMAP maskFor(HBITMAP picture, COLORREF key)
{
    for (const KeyMask& m : keyMasks)
        if (m.picture == picture && m.key == key)
            return m.mask;
    KeyMask* slot = nullptr;
    for (KeyMask& m : keyMasks)
        if (!m.picture && !slot)
            slot = &m;
    BITMAP info{};
    HDC source = sourceDcFor(picture);
    if (!slot || !source || !GetObjectW(picture, sizeof info, &info))
        return nullptr;
    HBITMAP mask = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
    HDC target = mask ? sourceDcFor(mask) : nullptr;
    if (!target) {
        if (mask)
            DeleteObject(mask);
        return nullptr;
    }
    // Colour to monochrome: pixels of the source's background colour become white.
    SetBkColor(source, key);
    BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    *slot = KeyMask{picture, key, mask};
    return mask;
}

// Every skin picture also comes drawn at twice its size (resource id + 1000), for
// screens above 96 DPI; loaded on its first use there.
constexpr int kDoubleSizeIdOffset = 1000;
HBITMAP doubleSize[sizeof kSkin / sizeof kSkin[0]] = {};
bool doubleSizeTried[sizeof kSkin / sizeof kSkin[0]] = {};
static_assert(sizeof sourceDcs / sizeof sourceDcs[0] >= 2 * (sizeof kSkin / sizeof kSkin[0]) + 6,
              "every picture at both sizes and the three markers' masks at both keep a DC");

HBITMAP doubleSizeOf(HBITMAP picture)
{
    for (size_t i = 0; i < sizeof kSkin / sizeof kSkin[0]; ++i) {
        if (drawing.*kSkin[i].member != picture)
            continue;
        if (!doubleSizeTried[i]) {
            doubleSizeTried[i] = true;
            doubleSize[i] = LoadBitmapW(
                appInstance, MAKEINTRESOURCEW(kSkin[i].resourceId + kDoubleSizeIdOffset));
        }
        return doubleSize[i];
    }
    return nullptr;
}

// A DC drawing at a scale (the face at 150 % or 200 %): the picture's place on the screen,
// in the coordinates the DC has without its world transform.
struct ScreenPlace {
    bool scaled = false;
    double factor = 1.0;
    POINT corner[2] = {};
    XFORM saved{};
};

ScreenPlace screenPlace(HDC dc, int x, int y, int w, int h)
{
    ScreenPlace place;
    if (GetGraphicsMode(dc) != GM_ADVANCED || !GetWorldTransform(dc, &place.saved) ||
        (place.saved.eM11 == 1.0f && place.saved.eM22 == 1.0f))
        return place;
    place.scaled = true;
    place.factor = place.saved.eM11;
    place.corner[0] = POINT{x, y};
    place.corner[1] = POINT{x + w, y + h};
    LPtoDP(dc, place.corner, 2);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    DPtoLP(dc, place.corner, 2);
    return place;
}

// Copies the picture, or its double-size drawing where there is one, to the place: sharp
// at 200 %, smoothed down at 150 %. `exact` keeps whole pixels (a mask and its picture
// must land on the same ones).
void stretchTo(HDC dc, const ScreenPlace& place, HBITMAP picture, int sx, int sy, int w, int h,
               DWORD operation, bool exact)
{
    HBITMAP big = doubleSizeOf(picture);
    HBITMAP from = big ? big : picture;
    HDC kept = sourceDcFor(from);
    MemoryDc moment(dc, kept == nullptr);  // no slot left: a DC for this copy only
    SelectionGuard selected(kept ? nullptr : moment.get(), from);
    HDC source = kept ? kept : moment.get();
    if (!source)
        return;
    const int k = big ? 2 : 1;
    const int mode = SetStretchBltMode(dc, exact || place.factor == k ? COLORONCOLOR : HALFTONE);
    POINT brush{};
    SetBrushOrgEx(dc, 0, 0, &brush);
    StretchBlt(dc, place.corner[0].x, place.corner[0].y, place.corner[1].x - place.corner[0].x,
               place.corner[1].y - place.corner[0].y, source, sx * k, sy * k, w * k, h * k,
               operation);
    SetBrushOrgEx(dc, brush.x, brush.y, nullptr);
    SetStretchBltMode(dc, mode);
}

}  // namespace

void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy)
{
    if (!bitmap)
        return;
    const ScreenPlace place = screenPlace(dc, x, y, w, h);
    if (place.scaled) {
        stretchTo(dc, place, bitmap, sx, sy, w, h, SRCCOPY, false);
        SetWorldTransform(dc, &place.saved);
        return;
    }
    if (HDC source = sourceDcFor(bitmap)) {
        BitBlt(dc, x, y, w, h, source, sx, sy, SRCCOPY);
        return;
    }
    MemoryDc source(dc);
    if (!source)
        return;
    SelectionGuard selected(source.get(), bitmap);
    BitBlt(dc, x, y, w, h, source.get(), sx, sy, SRCCOPY);
}

void drawBitmapKeyed(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy,
                     COLORREF key)
{
    if (!bitmap)
        return;
    const ScreenPlace place = screenPlace(dc, x, y, w, h);
    if (place.scaled) {
        // The same two steps at the screen's scale, from the double-size drawing's mask.
        HBITMAP big = doubleSizeOf(bitmap);
        HBITMAP bigMask = key == RGB(0, 0, 0) ? maskFor(big ? big : bitmap, key) : nullptr;
        if (bigMask) {
            const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
            const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
            HDC maskDc = sourceDcFor(bigMask);  // a mask always has its DC (maskFor)
            const int k = big ? 2 : 1;
            const int mode = SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, place.corner[0].x, place.corner[0].y,
                       place.corner[1].x - place.corner[0].x, place.corner[1].y - place.corner[0].y,
                       maskDc, sx * k, sy * k, w * k, h * k, SRCAND);
            SetStretchBltMode(dc, mode);
            SetTextColor(dc, text);
            SetBkColor(dc, back);
            stretchTo(dc, place, bitmap, sx, sy, w, h, SRCPAINT, true);
        }
        SetWorldTransform(dc, &place.saved);
        return;
    }
    HBITMAP mask = key == RGB(0, 0, 0) ? maskFor(bitmap, key) : nullptr;
    if (!mask) {
        MemoryDc source(dc);
        if (!source)
            return;
        SelectionGuard selected(source.get(), bitmap);
        TransparentBlt(dc, x, y, w, h, source.get(), sx, sy, w, h, key);
        return;
    }
    // The mask keeps the background where the key was and clears it under the picture;
    // the picture, black where the key was, is then added with OR. The result is what
    // TransparentBlt gives, pixel for pixel.
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, w, h, sourceDcFor(mask), sx, sy, SRCAND);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    BitBlt(dc, x, y, w, h, sourceDcFor(bitmap), sx, sy, SRCPAINT);
}
