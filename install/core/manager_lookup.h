// Where the device application manager is. ActiveSync registers it under App Paths; the
// Windows Mobile Device Center of newer systems puts it in its own folder under Windows; old
// ActiveSync installs are found at their fixed place. The places are asked in that order
// through probes, so the rule is tested without a registry or a disk.
#pragma once

#include <cstddef>

// ActiveSync's fixed place.
constexpr wchar_t kActiveSyncManagerPath[] =
    L"C:\\Program Files\\Microsoft ActiveSync\\ceAppMgr.exe";
// The device center's place, under the Windows folder.
constexpr wchar_t kDeviceCenterManagerName[] = L"WindowsMobile\\CEAppMgr.exe";

struct ManagerProbes {
    void* context;
    // The default value of the key "App Paths\CEAppMgr.exe" under
    // HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion, NUL-terminated within capacity;
    // false when there is none.
    bool (*registeredPath)(void* context, wchar_t* path, std::size_t capacity);
    // The Windows folder, e.g. "C:\Windows"; false when unknown.
    bool (*windowsFolder)(void* context, wchar_t* path, std::size_t capacity);
    // True when path names an existing file (not a folder).
    bool (*isFile)(void* context, const wchar_t* path);
};

enum class ManagerPlace { Registered, DeviceCenter, ActiveSync, None };

// The places looked at, for the message when none holds the manager.
constexpr std::size_t kManagerPlaceCount = 3;
struct ManagerSearch {
    ManagerPlace found;
    wchar_t path[kManagerPlaceCount][260];  // the places asked, in order; empty when skipped
};

// Fills search->path with the places asked and returns the first that holds the manager
// (its path then in search->path[index of the place]), or None. A registered value in
// quotes is taken without them; one that is empty, too long or not a file is passed over.
ManagerPlace findAppManager(const ManagerProbes& probes, ManagerSearch* search);
// The path of a found manager; nullptr for None.
const wchar_t* foundManagerPath(const ManagerSearch& search);
