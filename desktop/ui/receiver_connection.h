// Connecting to and disconnecting from the receiver, and the fallback to the port dialog.
#pragma once

#include <windows.h>

// The port dialog as the connection code calls it (0 OK, 1 Cancel); runSetupDialog
// unless a test stands in.
using SetupDialogRunner = INT_PTR (*)(HWND owner);
extern SetupDialogRunner setupDialogRunner;

// Each returns whether the port is open afterwards.
bool connectReceiver();
bool disconnectReceiver();
// The 5 s watch found no NMEA: close, ask for settings, and connect again on OK.
bool reconnectWithSetup();
