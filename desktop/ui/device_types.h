// The receiver families the program knows, told apart by the "DeviceID" setting.
#pragma once

#include <windows.h>

constexpr DWORD kDeviceIdSirf = 29456;       // "$PSRF101" restarts
constexpr DWORD kDeviceIdMediaTek = 541277;  // "$PMTK" restarts

constexpr int kDeviceNameLength = 128;
struct DeviceType {
    wchar_t displayName[kDeviceNameLength];
    DWORD deviceId;
};

constexpr int kDeviceTypeCount = 2;
extern const DeviceType DeviceTable[kDeviceTypeCount];
