// PelorinApp: everything one run of the program owns. The main window keeps a pointer to
// it (GWLP_USERDATA, set at WM_NCCREATE), so any window of the program leads back to it.
//
// Threads: everything here belongs to the UI thread, except that the serial reader thread
// calls the decoder's feed() (the receive ring) and uses the link's atomics.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "dashboard_state.h"
#include "device_types.h"
#include "display_scale.h"
#include "nmea_decoder.h"
#include "program_clock.h"
#include "serial_port.h"

struct PelorinSettings {
    PortSettings port;
    DWORD deviceId = kDeviceIdSirf;  // "DeviceID"
    // "BaudRate=Auto": Connect hunts the receiver's rate, port.baudRate is the rate being
    // tried or found. autoBaudRate is the rate the last hunt found ("AutoBaudRate"), 0 for
    // none.
    bool baudAuto = false;
    DWORD autoBaudRate = 0;
};

// Declared in the order they must outlive each other: the port (and with it the reader
// thread) goes first, before the decoder and the atomics the reader uses.
struct ReceiverLink {
    NmeaDecoder decoder;
    // Set by the reader thread when it has told the main window about new bytes and the
    // UI thread has not yet taken the notice; keeps the queue to one notice at a time.
    std::atomic<bool> dataPending{false};
    // Bytes the reader thread took since the port last opened (the port dialog's evidence).
    std::atomic<uint32_t> bytesSinceConnect{0};
    // Where the reader thread posts its notices: the main window while it exists.
    std::atomic<HWND> noticeWindow{nullptr};
    SerialPort port;
};

struct MainViews {
    HWND main = nullptr;
    HWND tracking = nullptr;
    HWND signal = nullptr;
};

struct PelorinApp {
    HINSTANCE instance = nullptr;  // for every resource load
    // The screen's scale over the 96-DPI layout, read at start-up (the system DPI).
    DisplayScale scale;
    // Every reading of time and the clock set go through it; tests put their own here.
    ProgramClock clock = platformClock();
    PelorinSettings settings;
    DashboardState dashboard{};
    ReceiverLink link;
    MainViews views;
};

// Transitional: the one app of the process, until every user is handed its app.
PelorinApp& theApp();

// The app that owns `window`: the main window itself, one of its children, or a window
// it owns (a dialog, a tip). Null for a window of no Pelorin main window.
PelorinApp* pelorinAppOf(HWND window);
