// The handheld program's main window: menu bar and toolbar, status bar with the activity
// lamp, the three views (message list, navigation, signal level) of which exactly one is
// visible, the settings file, and the commands of the menus and buttons.
#pragma once

#include <windows.h>

class ProgramTime;

struct OrvaneOptions {
    // Where "Pelorin.dat", the sources file, recordings and TTFF files live; nullptr for the
    // program's own directory.
    const wchar_t* settingsDirectory = nullptr;
    // Where an earlier version kept them (the program's folder): a file settingsDirectory
    // lacks is taken over from there. nullptr: none.
    const wchar_t* oldSettingsDirectory = nullptr;
    // What the program reads time from (the system's clock); nullptr keeps the one it has.
    const ProgramTime* clock = nullptr;
};

// The four window classes (main, "NavWndClass", "SignalWndClass", "LEDWndClass").
// Registering again is harmless.
void registerOrvaneClasses(HINSTANCE instance);

// Creates the main window with the handheld's screen shape (240 x 320 client area) and its
// children; nullptr when that fails.
HWND createMainWindow(HINSTANCE instance, const OrvaneOptions& options);

// The whole program: single-instance check, classes, main window, message loop.
int runOrvane(HINSTANCE instance, int showCommand, const OrvaneOptions& options);

// Status bar part 0 to 4.
void setStatusPart(int part, const wchar_t* text);
// 40011 (now connected): "Connect" grayed, "Disconnect" enabled; 40012 the reverse.
void updateConnectMenu(int command);
// Checks the View item of command (40020, 40021, 40022) and unchecks the others; returns the
// view whose item was checked before (nullptr when none was).
HWND switchView(int command);
// A chunk is being handled (on) or is done (off); any thread, never waits. While the lamp
// runs (the port open) it blinks as long as chunks come, at a tick of the window's own.
void setActivityLamp(bool on);
void runActivityLamp(bool running);

// Children of the main window (nullptr while it does not exist).
HWND menuBarWindow();
HWND statusBarWindow();
HWND messageListWindow();
HWND navigationViewWindow();
HWND signalLevelViewWindow();
HWND activityLampWindow();
bool activityLampState();

// Centres a dialog over its owner (the main window when it has none), on the owner's screen.
void placeOverOwner(HWND dialog);
