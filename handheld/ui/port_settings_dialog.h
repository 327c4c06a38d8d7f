// The modal "Port Setting" dialog (template 104): port, baud rate and expected protocol.
//
// OK stores the choices in portDisplayName (calling disconnectPort first when the port
// changes), portBaud and protocolMode (0 with the detection button checked when neither
// protocol is chosen) and returns 1; Cancel changes nothing and returns 0. A list left
// without a selection keeps the current port or rate: pressing OK without touching a list
// must not close the link or blank the port. Applying the result to the link is the
// caller's part: on 1 the main window sets the new rate on a port that is still open, or
// connects with the new values when it is closed.
#pragma once

#include <windows.h>

INT_PTR runPortSettingsDialog(HWND mainWindow);
