// What the main window shares with the dialogs and the command pages: the process-wide
// values (protocolMode, portDisplayName, portBaud, pauseFlag, from the link), the settings
// record and the few main-window actions the dialogs trigger.
#pragma once

#include <windows.h>

#include "link_values.h"
#include "orvane_clock.h"
#include "serial_link.h"
#include "settings_file.h"  // settingsRecord
#include "settings_record.h"

// settingsRecord is read from "Pelorin.dat" at creation and written back at destruction.
// The command pages read and write nmeaRateText, sirfPageBaud and nmeaPageBaud directly
// (user-interface thread only).

// The program's clock: every reading of time goes through it; tests put their own clock
// here. Starts as the system's. Transitional name for the app's clock (orvane_app.cpp).
extern OrvaneClock& orvaneClock;

// The main window while it exists, else nullptr.
HWND mainWindowHandle();

// Checks or releases the menu bar's detection button (40031). Checking it does not change
// protocolMode; the caller sets the value.
void checkDetectionButton(bool checked);
// Whether the detection button is down, as last set or pressed (any thread; no window
// message).
bool detectionButtonDown();
