// Time to first fix after every restart Pelorin sends: the program-wide milestone tracker,
// fed by the decoder hooks, and the dashboard readout (DashboardState::ttffText) with its
// running clock. UI thread only: the decoder hooks run there from the poll.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ttff_tracker.h"

// Refreshes the readout's running clock and ends trials that ran out of time.
constexpr UINT_PTR TIMER_TTFF = 17;
constexpr UINT kTtffTickMs = 100;

extern TtffTracker ttffTracker;

// The millisecond tick every trial time is measured on.
uint32_t ttffNowMs();

// Puts the tracker's observers in front of the decoder hooks already registered (each
// still runs). Call once the program's own hooks are in place.
void installTtffHooks();

// The serial write of a command has returned: its last byte has left the program.
void noteCommandWritten();
// A restart of this mode (1 hot, 2 warm, 4 cold, 8 factory) was written: timing starts
// from the moment noteCommandWritten saw its last byte.
void beginRestartTiming(uint8_t restartMode);

// Composes the restart in the configured device type's form, writes it paced like the
// restart panel does and starts its timing (a cold start also empties the satellite
// displays). False when the port is closed, the device type has no restart form or the
// write failed.
bool sendTimedRestart(TtffRestartKind kind);

// Receives each trial as it ends (the bench while it is open); null for nobody.
using TrialEndedListener = void (*)(const TrialResult& trial);
extern TrialEndedListener trialEndedListener;

// One step of the clock: tracker timeouts, finished trials, the readout. The timer calls
// it; the bench calls it too so that its view never lags behind the readout.
void serviceTtff();
