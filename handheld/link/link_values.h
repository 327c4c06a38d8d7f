// Process-wide values of the handheld program that the serial link, the main window and the
// dialogs share. The main window loads them from the settings file at creation and writes
// them back at destruction.
//
// Threads: protocolMode is written by the user-interface thread (buttons, dialogs, command
// pages) and by the reader thread (detection); pauseFlag and portBaud are read by the reader
// thread. They are atomics so each read sees one whole value.  portDisplayName is written by
// the user-interface thread only while the port is closed (the port dialog disconnects first).
#pragma once

#include <atomic>
#include <cstdint>

#include "receiver_records.h"

constexpr int kPortDisplayNameUnits = 32;  // 31 characters and the terminator

// The link's shared values, owned by the program's app object (OrvaneApp).
struct LinkValues {
    // ProtocolMode: 0 detect, 1 NMEA, 2 SiRF binary (ProtocolDetect, ProtocolNmea, ProtocolSirf).
    std::atomic<int32_t> protocolMode{ProtocolDetect};
    // The port as the port list shows it: driver name, three blanks, device name.
    wchar_t portDisplayName[kPortDisplayNameUnits] = L"Serial   COM1:";
    // Rate used when opening the port and shown in the status bar.
    std::atomic<int32_t> portBaud{9600};
    // Set while the pause button is checked: the reader then reads and drops what arrives.
    std::atomic<bool> pauseFlag{false};
};

// Transitional names for the members of the app's LinkValues, until every user is handed
// the app (defined beside the app, orvane_app.cpp).
extern std::atomic<int32_t>& protocolMode;
extern wchar_t (&portDisplayName)[kPortDisplayNameUnits];
extern std::atomic<int32_t>& portBaud;
extern std::atomic<bool>& pauseFlag;

// The device part of portDisplayName ("COM1:" for "Serial   COM1:"); points into it.
const wchar_t* portDeviceName();
