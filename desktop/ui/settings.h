// The settings file ".\Pelorin.INI": read at start-up, written when the main window goes.
#pragma once

// Port (at most 9 characters), baud rate ("Auto", the default, or a number), the rate
// "Auto" last found ("AutoBaudRate"), device type and "TimeDisplay" ("UTC" or "Local", the
// default); the rest of PortSettings stays.
void loadSettings();
// "Port", "Protocol" (always "NMEA"), "BaudRate", "DeviceID", in that order, then
// "AutoBaudRate" once a hunt found a rate and "TimeDisplay=UTC" when the time is shown in
// UTC.
void saveSettings();

extern const wchar_t kSettingsPath[];
extern const wchar_t kSettingsSection[];
