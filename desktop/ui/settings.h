// The settings file ".\Pelorin.INI": read at start-up, written when the main window goes.
#pragma once

// Port (at most 9 characters), baud rate and device type; the rest of PortSettings stays.
void loadSettings();
// "Port", "Protocol" (always "NMEA"), "BaudRate", "DeviceID", in that order.
void saveSettings();

extern const wchar_t kSettingsPath[];
extern const wchar_t kSettingsSection[];
