#include "skinned_buttons.h"

#include "app_state.h"
#include "clock_set.h"
#include "drawing_objects.h"
#include "gdi_guards.h"
#include "resource_ids.h"
#include "source_ids.h"

const MainButton kMainButtons[kMainButtonCount] = {
    {IDM_CONNECT, 446, 8, 86, 24, IDB_CONNECT_BUTTON},
    {IDM_EXIT, 540, 8, 86, 24, IDB_EXIT_BUTTON},
    {IDM_HELP, 634, 8, 86, 24, IDB_HELP_BUTTON},
    {IDM_MINIMIZE, 745, 8, 22, 24, IDB_MINIMIZE_BUTTON},
    {IDM_CLOSE, 768, 8, 22, 24, IDB_CLOSE_BUTTON},
    {IDM_SETCLOCK, 749, 463, 20, 19, IDB_SETCLOCK_BUTTON},
    {IDM_HWRESET, 637, 512, 28, 28, IDB_HWRESET_BUTTON},
    {IDM_RECORD, 352, 8, 86, 24, IDB_RECORD_BUTTON},
};

void createMainButtons(HWND parent)
{
    for (const MainButton& b : kMainButtons) {
        const PixelRect place = displayScale.placeToScreen(PixelRect{b.x, b.y, b.width, b.height});
        CreateWindowExW(0, L"button", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place.left,
                        place.top, place.right, place.bottom, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), appInstance, nullptr);
    }
}

int mainButtonFrame(bool disabled, bool pressed, bool hovered)
{
    if (disabled)
        return 0;
    if (pressed)
        return 2;
    return hovered ? 1 : 0;
}

void drawButtonFrame(const DRAWITEMSTRUCT& item, int bitmapId, int frame)
{
    // The button is in the screen's pixels; its pictures are drawn at the layout's.
    const int w = displayScale.toLayout(item.rcItem.right - item.rcItem.left);
    const int h = displayScale.toLayout(item.rcItem.bottom - item.rcItem.top);
    LayoutScaleGuard scaled(item.hDC, displayScale.factor());
    drawBitmap(item.hDC, skinBitmap(bitmapId), 0, 0, w, h, 0, frame * h);
}

void drawMainButton(const DRAWITEMSTRUCT& item)
{
    int bitmapId = 0;
    for (const MainButton& b : kMainButtons) {
        if (static_cast<UINT>(b.id) == item.CtlID)
            bitmapId = b.bitmapId;
    }
    if (bitmapId == 0)
        return;

    UINT state = item.itemState;
    if (item.CtlID == IDM_CONNECT) {
        // The latch carries the pressed look over the repaint after the mouse release,
        // until the command's own repaint shows the port's state.
        if (dashboard.connectLatch) {
            state |= ODS_SELECTED;
            dashboard.connectLatch = FALSE;
        } else if (portIsOpen()) {
            // Connected, the button says what a press does now, its lamp lit.
            bitmapId = IDB_DISCONNECT_BUTTON;
        } else if (state & ODS_SELECTED) {
            dashboard.connectLatch = TRUE;
        }
    } else if (item.CtlID == IDM_RECORD && recordingActive()) {
        // Pressed, its lamp lit, while a recording runs.
        state |= ODS_SELECTED;
    } else if (item.CtlID == IDM_SETCLOCK && currentClockGate() != ClockGate::Open) {
        state |= ODS_DISABLED;
    }
    const int frame = mainButtonFrame((state & ODS_DISABLED) != 0, (state & ODS_SELECTED) != 0,
                                      dashboard.hoveredButton == item.hwndItem);
    drawButtonFrame(item, bitmapId, frame);
}
