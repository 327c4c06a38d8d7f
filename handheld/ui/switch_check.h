// The window side of verified switches: after a protocol or rate switch has been written,
// the port listens at the new setting, goes back to the old one or hunts every rate in both
// protocols (SwitchVerifier says which), then stays where the receiver answered and tells
// the user what happened. "Recover receiver" runs the hunt alone and then offers to bring
// the receiver to a known setting, verified the same way.
//
// User-interface thread only; while it listens it carries out the window messages the
// reader sends and keeps owner's top-level window disabled.
#pragma once

#include <windows.h>

#include <cstdint>

#include "switch_verification.h"

// Verifies a switch from `from` to `target` whose command has left the port. Afterwards
// protocolMode and the port's rate are where the receiver was heard (the old setting when
// nothing answered anywhere). Returns the outcome.
SwitchOutcome verifySwitch(HWND owner, LinkSetting from, LinkSetting target);

// The "Recover receiver" command: opens the port when needed, hunts, and offers the known
// settings once the receiver is found.
void recoverReceiver(HWND mainWindow);

// The last result told to the user (also shown in status part 4, whole in the development
// view's list); empty before the first.
const wchar_t* lastSwitchResult();

// True while a switch is being checked or a hunt runs.
bool switchCheckRunning();
