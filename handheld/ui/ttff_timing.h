// Time to first fix after every restart Orvane sends: the program-wide milestone tracker,
// fed by the parsers' handlers on the reader thread, and its readout in status bar part 4
// and on a line of the navigation view, refreshed by a timer on the user-interface thread.
//
// Threads: the handlers (reader thread) and everything else (user-interface thread) reach
// the tracker only through the functions here, which hold one lock around it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "nmea_stream_parser.h"
#include "resource_ids.h"
#include "sirf_stream_parser.h"
#include "ttff_tracker.h"

constexpr UINT_PTR IDT_TTFF = IDT_TTFF_READOUT;
constexpr UINT kTtffTickMs = 100;
constexpr int IDC_NAV_TTFF = 143;  // the readout line of the navigation view, under its rows

// UI thread, when the main window has its views: makes the navigation view's readout line
// and remembers where the settings file lives (the bench writes its CSV files beside it;
// nullptr for the program's own folder).
void attachTtffReadout(HWND mainWindow, HWND navigationView, const wchar_t* settingsDirectory);

// Reader thread, when it installs the application's handlers: puts the tracker's observers
// in front of them (each still runs).
void installTtffHandlers(NmeaStreamParser& nmea, SirfStreamParser& sirf);

// The command's write has returned: its last byte has left the program.
void noteCommandWritten();
// A restart with this reset configuration (low nibble 0 hot, 2 warm, 4 cold, 8 factory)
// was written: timing starts from the moment noteCommandWritten saw its last byte.
void beginRestartTiming(uint8_t resetConfiguration);

// Writes a plain restart (no extra output switched on) in the protocol of the moment,
// waits for it to leave as the command pages do, and starts its timing; after a factory
// reset the program detects the receiver's protocol again, as after the Initialize page.
// False when the port is closed, the protocol is still being detected or the write failed.
bool sendTimedRestart(TtffRestartKind kind);

uint32_t ttffNowMs();

// A copy of the tracker's trial in progress (or last one); false when there was none.
bool currentTrial(TrialResult* trial, uint32_t* elapsedMs, bool* running);
// Sets the tracker's limits; returns the ones it had.
TrackerLimits exchangeTrackerLimits(const TrackerLimits& limits);
// Ends a running trial as stopped.
void stopTrial();

// Where the bench writes its CSV files: the settings file's folder, "" for the program's own.
const wchar_t* ttffResultsDirectory();

using TrialEndedListener = void (*)(const TrialResult& trial);
// UI thread: the bench while it is open; null for nobody.
extern TrialEndedListener trialEndedListener;

// UI thread: timeouts, finished trials (to the listener), the readout texts.
void serviceTtff();
