// The notices the platform sends a program's top-level window when a serial device comes or
// goes, made by hand so a test can plug and pull ports without a real device manager.
#pragma once

#include <windows.h>

// WM_DEVICECHANGE with `event` (DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE, ...) for the
// port `name` ("COM5"), sent to `window` and handled before this returns.
void sendPortNotice(HWND window, UINT event, const wchar_t* name);
