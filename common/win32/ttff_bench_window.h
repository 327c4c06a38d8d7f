// The TTFF bench window both programs open: a series of restarts of one kind, each trial's
// times as they come, min / median / max / mean at the end, and a CSV of the trials. What
// differs between the programs (how a restart is sent, where the tracker lives, where the
// results go, why a series cannot start) comes in through TtffBenchHost. The dialog template
// is each program's own (IDD_TTFF_BENCH with the ids of ttff_ids.h), laid out for its screen.
//
// Threads: the UI thread only; the window is modal.
#pragma once

#include <windows.h>

#include <cstdint>

#include "program_time.h"
#include "ttff_tracker.h"

struct TtffBenchHost {
    HINSTANCE instance;  // holds the IDD_TTFF_BENCH template
    // Words for a series that cannot start now (no receiver, protocol unknown), or nullptr.
    const wchar_t* (*startProblem)();
    // Writes one restart of `kind` whole and starts its timing; false when it could not.
    bool (*sendRestart)(TtffRestartKind kind);
    const wchar_t* restartFailedText;  // shown when sendRestart fails mid-series
    uint32_t (*nowMs)();
    // The tracker's trial in progress (or last); false when there was none.
    bool (*currentTrial)(TrialResult* trial, uint32_t* elapsedMs, bool* running);
    // Sets the tracker's limits and returns the ones it had.
    TrackerLimits (*exchangeLimits)(const TrackerLimits& limits);
    void (*stopTrial)();  // ends a running trial as stopped
    void (*service)();    // timeouts, finished trials to the listener, readouts
    // The slot through which finished trials reach the window while it is open.
    void (**trialEndedListener)(const TrialResult& trial);
    // Where the CSV files go (the settings' folder); nullptr or "" for the current folder.
    const wchar_t* (*resultsFolder)();
    // The program's clock, whose UTC names the CSV file; nullptr for the system's.
    const ProgramTime* clock = nullptr;
};

// Shows the bench over `owner` until the user closes it; a second call while it is open
// does nothing.
void runTtffBenchWindow(HWND owner, const TtffBenchHost& host);
