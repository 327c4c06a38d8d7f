// The main window's owner-drawn bitmap buttons and their frame choice.
#pragma once

#include <windows.h>

struct MainButton {
    int id;
    int x, y, width, height;
    int bitmapId;
};

constexpr int kMainButtonCount = 8;
extern const MainButton kMainButtons[kMainButtonCount];

// Creates the buttons in their fixed order.
void createMainButtons(HWND parent);

// WM_DRAWITEM of the main window.
void drawMainButton(const DRAWITEMSTRUCT& item);

// Copies frame `frame` (frames stacked vertically, each as tall as the button) of bitmap
// `bitmapId` onto the item's DC.
void drawButtonFrame(const DRAWITEMSTRUCT& item, int bitmapId, int frame);

// Frame for a main button: 0 normal, 1 hovered, 2 pressed; disabled shows 0.
int mainButtonFrame(bool disabled, bool pressed, bool hovered);
