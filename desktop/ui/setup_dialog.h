// "Data Source Setup" (resource 122): the modal dialog in which the user chooses the serial
// port, the baud rate and the device type when a connection could not be made or stayed
// silent.
#pragma once

#include <windows.h>

#include <cstdint>

// What runSetupDialog hands back to the connect flows.
constexpr INT_PTR kSetupAccepted = 0;   // OK: the settings may have changed, connect again
constexpr INT_PTR kSetupDismissed = 1;  // Cancel or the title-bar close: nothing changed

// The dialog while its modal loop runs, null otherwise.
extern HWND setupDialogWindow;
extern INT_PTR setupDialogResult;
// The `DeviceTable` entry OK last chose.
extern int32_t deviceTypeIndex;

// Runs the dialog modally, owned by `mainWindow`. Returns kSetupAccepted for OK (the
// settings in PortSettings / DeviceID are updated) and kSetupDismissed for Cancel or close.
// When the dialog is already open no second one is shown and the call returns
// kSetupAccepted at once.
INT_PTR runSetupDialog(HWND mainWindow);

// True while the user opened the dialog from the dashboard (no failure to explain).
extern bool setupOpenedByUser;
// True while the sync watch gives up on an open port that delivered no line.
extern bool setupAfterSilence;
// The reason the dialog shows, worked out when it opens after a failure; empty otherwise.
extern wchar_t setupReason[256];
// Works out setupReason from what the port and the decoder saw since the last connect.
void explainConnectionFailure();

// Whether the dialog is open now.
bool isSetupDialogOpen();

// (Re)fills the port and baud choices and the list of available ports from a fresh port
// discovery, preselecting the first port found.
void fillSetupLists(HWND dialog);

// WM_DEVICECHANGE of the main window: when a device arrived or was removed while the
// dialog is open, refills its lists. Anything else is ignored.
void onDeviceChangeForSetup(WPARAM wParam, LPARAM lParam);
