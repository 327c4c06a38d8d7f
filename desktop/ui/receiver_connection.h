// Connecting to and disconnecting from the receiver, and the fallback to the port dialog.
#pragma once

#include <windows.h>

// The port dialog as the connection code calls it (0 OK, 1 Cancel); runSetupDialog
// unless a test stands in.
using SetupDialogRunner = INT_PTR (*)(HWND owner);
extern SetupDialogRunner setupDialogRunner;

// Drains the decoder (its hooks fill the dashboard) and ends the sentence log's batch.
void pollReceiver();
// The reader's data notice: poll at once unless the notice budget is spent, then as soon
// as it allows (timer 5).
void pollOnNotice();
// Timer 4: poll when nothing else polled for a whole period.
void pollOnBackstop();

// Each returns whether the port is open afterwards.
bool connectReceiver();
bool disconnectReceiver();
// The 5 s watch found no NMEA: close, ask for settings, and connect again on OK.
bool reconnectWithSetup();
