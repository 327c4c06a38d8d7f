// The modal command property sheet "Orvane Sheet" with the pages "Initialize" (restarts),
// "NMEA" (output rates, NMEA baud rate, or the switch from SiRF binary to NMEA) and "SiRF"
// (binary baud rate, or the switch from NMEA to SiRF binary). Each page speaks the protocol
// protocolMode names: NMEA input sentences in mode 1, SiRF binary input messages in mode 2,
// nothing in detect mode. The sheet's own OK applies the page in front and Cancel drops it;
// of their own the pages carry only the NMEA page's "Default". After each command written the
// page waits about three times its time on the wire (at the rate in force before the
// command), so the receiver has taken it before the next one follows or the local rate
// changes; a failed write shows the page's "Warning!" message and skips that command's
// follow-ups. The pages keep their choices in
// settingsRecord (nmeaRateText, nmeaPageBaud, sirfPageBaud).
//
// Opened by "Command..." with the main window as owner; returns when the sheet closes.
// User-interface thread only.
#pragma once

#include <windows.h>

#include "switch_verification.h"

void runCommandSheet(HWND mainWindow);

// Brings a receiver heard at `from` to `to` with the same commands the pages send, and
// verifies the switch; true when it was verified.
bool switchReceiverTo(HWND owner, LinkSetting from, LinkSetting to);
