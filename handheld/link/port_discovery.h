// The serial ports the device's drivers offer, from the registry's list of active drivers
// (HKEY_LOCAL_MACHINE\Drivers\Active): one entry per driver whose device name begins with
// "COM", written as the driver's key component, three blanks and the device name
// ("Serial   COM1:"), the form of portDisplayName.
#pragma once

#include <windows.h>

// Inserts the entries at the top of the combo box `list` (CB_INSERTSTRING at 0), so the
// list shows them last found first.  False when the driver list cannot be opened (reported
// in an "Error!" box owned by owner).
bool enumeratePorts(HWND owner, HWND list);
