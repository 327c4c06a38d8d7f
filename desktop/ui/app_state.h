// Transitional names for the members of the program's PelorinApp (pelorin_app.h): each
// is a reference into theApp(), and goes when its users are handed the app instead.
//
// Threads: everything here belongs to the UI thread, except that the serial reader thread
// calls the decoder's feed() (the receive ring) and sets receiverDataPending.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "dashboard_state.h"
#include "device_types.h"
#include "display_scale.h"
#include "nmea_decoder.h"
#include "pelorin_app.h"
#include "program_clock.h"
#include "receiver_sources.h"
#include "serial_port.h"

extern DashboardState& dashboard;

extern NmeaDecoder& decoder;
extern SerialPort& serialPort;
extern PortSettings& portSettings;
extern DWORD& deviceId;  // "DeviceID" of the settings file
// "BaudRate=Auto": Connect hunts the receiver's rate, portSettings.baudRate is the rate being
// tried or found. autoBaudRate is the rate the last hunt found ("AutoBaudRate"), 0 for none.
extern bool& baudAuto;
extern DWORD& autoBaudRate;

// The program's clock: every reading of time and the clock set go through it; tests put
// their own clock here. Starts as the system's; resetProgramState leaves it alone.
extern ProgramClock& programClock;

extern HINSTANCE& appInstance;  // for every resource load
// The screen's scale over the 96-DPI layout, read at start-up (the system DPI).
extern DisplayScale& displayScale;
extern HWND& mainWindow;
extern HWND& trackingView;
extern HWND& signalView;

// Set by the reader thread when it has told the main window about new bytes and the UI
// thread has not yet taken the notice; keeps the message queue to one notice at a time.
extern std::atomic<bool>& receiverDataPending;
// Bytes the reader thread took since the port last opened (the port dialog's evidence).
extern std::atomic<uint32_t>& bytesSinceConnect;
// Where the reader thread posts its notices: the main window while it exists.
extern std::atomic<HWND>& receiverNoticeWindow;

inline bool portIsOpen()
{
    return serialPort.isOpen() || otherSourceOpen();
}

// The settings and the dashboard as they are before the settings file is read.
void resetProgramState();
