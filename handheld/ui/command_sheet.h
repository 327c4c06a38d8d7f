// The modal command property sheet "Orvane Sheet" (pages Initialize, NMEA, SiRF) that sends
// restart, message-rate and protocol commands to the receiver.  Opened by "Command..." with
// the main window as owner; returns when the sheet closes.
#pragma once

#include <windows.h>

void runCommandSheet(HWND mainWindow);
