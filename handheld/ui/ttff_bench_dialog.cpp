#include "ttff_bench_dialog.h"

#include "app_state.h"
#include "ttff_bench_window.h"
#include "ttff_timing.h"

namespace {

const wchar_t* orvaneStartProblem()
{
    if (!portIsOpen())
        return L"The receiver is not connected. Choose Connect in the Tools menu first: the "
               L"bench sends its restarts through the open port.";
    if (protocolMode.load() == ProtocolDetect)
        return L"The receiver's protocol is still being detected. Start the bench once the "
               L"status bar shows NMEA or SiRF.";
    return nullptr;
}

}  // namespace

void runTtffBench(HWND owner)
{
    const TtffBenchHost host{
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
        orvaneStartProblem,
        sendTimedRestart,
        L"The restart could not be written to the receiver (port closed, or its protocol not "
        L"detected yet). The series has ended.",
        ttffNowMs,
        currentTrial,
        exchangeTrackerLimits,
        stopTrial,
        serviceTtff,
        &trialEndedListener,
        ttffResultsDirectory,
        orvaneClock.time,
    };
    runTtffBenchWindow(owner, host);
}
