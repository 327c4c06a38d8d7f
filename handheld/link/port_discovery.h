// The serial ports the device's drivers offer, from the registry's list of active drivers
// (HKEY_LOCAL_MACHINE\Drivers\Active): one entry per driver whose device name begins with
// "COM", written as the third component of the driver's key, three blanks and the device
// name ("Serial   COM1:" for key Drivers\BuiltIn\Serial and name COM1:), the form of
// portDisplayName.
//
// A desktop PC has no Drivers\Active. There the PC's own serial ports are listed instead
// (HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM) in the same form: the device object's
// name without its instance number, three blanks and the port with its colon
// ("\Device\Serial0" = "COM1" gives "Serial   COM1:"), so the program is usable on a PC.
#pragma once

#include <windows.h>

// Inserts the entries at the top of the combo box `list` (CB_INSERTSTRING at 0), so the
// list shows them last found first. False, after "Couldn't open register key!" in an
// "Error!" box owned by owner, when neither list of ports can be opened.
bool enumeratePorts(HWND owner, HWND list);

// Where the walk looks, both under HKEY_LOCAL_MACHINE; tests point it at keys of their own.
struct PortRegistryKeys {
    const wchar_t* activeDrivers;       // "Drivers\Active"
    const wchar_t* desktopSerialPorts;  // "HARDWARE\DEVICEMAP\SERIALCOMM"; nullptr for none
};
PortRegistryKeys standardPortRegistryKeys();
bool enumeratePortsFrom(HWND owner, HWND list, const PortRegistryKeys& keys);
