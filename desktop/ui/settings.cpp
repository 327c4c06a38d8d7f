#include "settings.h"

#include <cstdio>

#include "app_state.h"
#include "baud_hunt.h"

// Relative on purpose: each working directory has its own settings.
const wchar_t kSettingsPath[] = L".\\Pelorin.INI";
const wchar_t kSettingsSection[] = L"Pelorin";

void loadSettings()
{
    // A buffer of kPortNameLength keeps at most 9 characters of a longer value.
    GetPrivateProfileStringW(kSettingsSection, L"Port", L"COM1", portSettings.portName,
                             kPortNameLength, kSettingsPath);
    // A new file hunts the rate; a file with a number keeps that number.
    wchar_t baudText[16];
    GetPrivateProfileStringW(kSettingsSection, L"BaudRate", L"Auto", baudText, 16, kSettingsPath);
    baudAuto = lstrcmpiW(baudText, L"Auto") == 0;
    autoBaudRate = GetPrivateProfileIntW(kSettingsSection, L"AutoBaudRate", 0, kSettingsPath);
    if (baudRateIndex(autoBaudRate) < 0)
        autoBaudRate = 0;
    if (baudAuto) {
        portSettings.baudRate = autoBaudRate != 0 ? autoBaudRate : kLikelyBaudRates[0];
    } else {
        portSettings.baudRate =
            GetPrivateProfileIntW(kSettingsSection, L"BaudRate", 9600, kSettingsPath);
        // A hand-edited 0 (or text the platform reads as 0) can open no port and would pace
        // commands by a division by zero: take the default rate instead.
        if (portSettings.baudRate == 0)
            portSettings.baudRate = 9600;
    }
    loadSourceSettings(kSettingsPath, kSettingsSection);
    deviceId = GetPrivateProfileIntW(kSettingsSection, L"DeviceID", static_cast<INT>(kDeviceIdSirf),
                                     kSettingsPath);
    wchar_t timeDisplay[8];
    GetPrivateProfileStringW(kSettingsSection, L"TimeDisplay", L"Local", timeDisplay, 8,
                             kSettingsPath);
    dashboard.timeIsUtc = lstrcmpiW(timeDisplay, L"UTC") == 0 ? TRUE : FALSE;
}

void saveSettings()
{
    wchar_t number[16];
    WritePrivateProfileStringW(kSettingsSection, L"Port", portSettings.portName, kSettingsPath);
    WritePrivateProfileStringW(kSettingsSection, L"Protocol", L"NMEA", kSettingsPath);
    swprintf(number, 16, L"%d", static_cast<int>(portSettings.baudRate));
    WritePrivateProfileStringW(kSettingsSection, L"BaudRate", baudAuto ? L"Auto" : number,
                               kSettingsPath);
    swprintf(number, 16, L"%d", static_cast<int>(deviceId));
    WritePrivateProfileStringW(kSettingsSection, L"DeviceID", number, kSettingsPath);
    // Kept when a number is chosen, so going back to "Auto" finds the receiver at once.
    if (autoBaudRate != 0) {
        swprintf(number, 16, L"%d", static_cast<int>(autoBaudRate));
        WritePrivateProfileStringW(kSettingsSection, L"AutoBaudRate", number, kSettingsPath);
    }
    // Written only when it differs from the default, so a file of an older version reads
    // back unchanged.
    if (dashboard.timeIsUtc)
        WritePrivateProfileStringW(kSettingsSection, L"TimeDisplay", L"UTC", kSettingsPath);
    saveSourceSettings(kSettingsPath, kSettingsSection);
}
