// The desktop program's shared state: the program-wide decoder and serial link, the
// settings handed to the link, the device types, and DashboardState, which the decoder
// hooks and commands write and the painting reads.
//
// Threads: everything here belongs to the UI thread, except that the serial reader thread
// calls the decoder's feed() (the receive ring) and sets receiverDataPending.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "dashboard_readings.h"
#include "display_scale.h"
#include "nmea_decoder.h"
#include "program_clock.h"
#include "receiver_sources.h"
#include "serial_port.h"

constexpr DWORD kDeviceIdSirf = 29456;       // "$PSRF101" restarts
constexpr DWORD kDeviceIdMediaTek = 541277;  // "$PMTK" restarts

constexpr int kDeviceNameLength = 128;
struct DeviceType {
    wchar_t displayName[kDeviceNameLength];
    DWORD deviceId;
};

constexpr int kDeviceTypeCount = 2;
extern const DeviceType DeviceTable[kDeviceTypeCount];

struct DashboardState {
    BOOL timeValid;             // a GGA time was taken; enables the set-clock command
    SYSTEMTIME displayTime;     // local time; today's date at 00:00:00 until the first GGA
    SYSTEMTIME utcDisplayTime;  // the same moment in UTC
    BOOL dateFromPc;            // no RMC or ZDA date yet: the PC's date is shown, marked
    double latitude;            // ddmm.mmmm as sent (the readout shows readings.latitude)
    double longitude;           // dddmm.mmmm as sent
    BOOL fixValid;              // the last GGA had a fix
    DWORD speedKmh;
    DWORD courseDeg;
    GsvData satellites;             // the last complete GSV cycle
    uint8_t drawnSatellitesInView;  // what the satellite views last repainted for
    GsvSlot drawnSlots[kGsvSlotCount];
    BOOL drawnGnss;       // the views last showed the merged table of several constellations
    BOOL dataActive;      // bytes arrived within the last second (Data LED)
    BOOL protocolSynced;  // a complete line was taken since the last connect
    BOOL logPaused;
    HWND hoveredButton;
    BOOL connectLatch;
    BOOL timeIsUtc;              // "TimeDisplay=UTC" of the settings file; local otherwise
    DashboardReadings readings;  // what the readouts show, with freshness
    wchar_t ttffText[96];        // time to first fix; empty leaves its box blank
    BOOL receiverUnplugged;      // the port closed because the device went; Connect clears it
    BOOL drawnSkyStale;          // the satellite views were last invalidated as greyed
};

extern DashboardState dashboard;

extern NmeaDecoder decoder;
extern SerialPort serialPort;
extern PortSettings portSettings;
extern DWORD deviceId;  // "DeviceID" of the settings file
// "BaudRate=Auto": Connect hunts the receiver's rate, portSettings.baudRate is the rate being
// tried or found. autoBaudRate is the rate the last hunt found ("AutoBaudRate"), 0 for none.
extern bool baudAuto;
extern DWORD autoBaudRate;

// The program's clock: every reading of time and the clock set go through it; tests put
// their own clock here. Starts as the system's; resetProgramState leaves it alone.
extern ProgramClock programClock;

extern HINSTANCE appInstance;  // for every resource load
// The screen's scale over the 96-DPI layout, read at start-up (the system DPI).
extern DisplayScale displayScale;
extern HWND mainWindow;
extern HWND trackingView;
extern HWND signalView;

// Set by the reader thread when it has told the main window about new bytes and the UI
// thread has not yet taken the notice; keeps the message queue to one notice at a time.
extern std::atomic<bool> receiverDataPending;
// Bytes the reader thread took since the port last opened (the port dialog's evidence).
extern std::atomic<uint32_t> bytesSinceConnect;
// Where the reader thread posts its notices: the main window while it exists.
extern std::atomic<HWND> receiverNoticeWindow;

inline bool portIsOpen()
{
    return serialPort.isOpen() || otherSourceOpen();
}

// The settings and the dashboard as they are before the settings file is read.
void resetProgramState();
