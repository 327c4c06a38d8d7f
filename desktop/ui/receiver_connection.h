// Connecting to and disconnecting from the receiver, and the fallback to the port dialog.
#pragma once

#include <windows.h>

#include "baud_hunt.h"

struct NmeaDecoder;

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

// "Auto": the hunt of the current connection, and whether the last one ended without a
// rate (read by the port dialog while it explains why it opened).
extern BaudHunt baudHunt;
extern bool baudHuntFoundNothing;
// The decoder's line hook: a checksum-valid line counts for the rate being tried.
void noteLineForBaudHunt(NmeaDecoder* decoder);
// The hunt timer's tick: poll, then keep listening, switch the rate, lock or give up.
void stepBaudHunt();
// True while Connect is still looking for the receiver's rate.
bool baudHuntRunning();
