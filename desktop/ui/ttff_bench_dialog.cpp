#include "ttff_bench_dialog.h"

#include "app_state.h"
#include "ttff_bench_window.h"
#include "ttff_timing.h"

namespace {

const wchar_t* pelorinStartProblem()
{
    if (!portIsOpen())
        return L"The receiver is not connected. Press Connect on the dashboard first: the "
               L"bench sends its restarts through the open port.";
    return nullptr;
}

bool pelorinCurrentTrial(TrialResult* trial, uint32_t* elapsedMs, bool* running)
{
    *trial = ttffTracker.current();
    *running = ttffTracker.running();
    *elapsedMs = ttffTracker.elapsedMs(ttffNowMs());
    return true;
}

TrackerLimits pelorinExchangeLimits(const TrackerLimits& limits)
{
    const TrackerLimits before = ttffTracker.limits;
    ttffTracker.limits = limits;
    return before;
}

void pelorinStopTrial()
{
    if (ttffTracker.running())
        ttffTracker.stop(ttffNowMs());
}

}  // namespace

void runTtffBench(HWND owner)
{
    // The CSV files go beside Pelorin.INI: the current folder.
    const TtffBenchHost host{
        appInstance,
        pelorinStartProblem,
        sendTimedRestart,
        L"The restart could not be written to the receiver (port closed, or no restart form for "
        L"this device type). The series has ended.",
        ttffNowMs,
        pelorinCurrentTrial,
        pelorinExchangeLimits,
        pelorinStopTrial,
        serviceTtff,
        &trialEndedListener,
        nullptr,
        programClock.time,
    };
    runTtffBenchWindow(owner, host);
}
