#include "receiver_connection.h"

#include "app_state.h"
#include "child_views.h"
#include "clock_set.h"
#include "poll_pacer.h"
#include "dashboard_layout.h"
#include "dashboard_paint.h"
#include "main_window.h"
#include "setup_dialog.h"

SetupDialogRunner setupDialogRunner = runSetupDialog;

namespace {

constexpr INT_PTR kSetupOk = 0;

PollPacer pollPacer;

}  // namespace

void pollReceiver()
{
    pollPacer.polled(GetTickCount());
    if (decoder.poll() && !dashboard.protocolSynced)
        dashboard.protocolSynced = TRUE;
    endSentenceLogBatch();
}

void pollOnNotice()
{
    const DWORD now = GetTickCount();
    if (pollPacer.noticeMayPoll(now)) {
        KillTimer(mainWindow, TIMER_NOTICE_POLL);
        pollReceiver();
        return;
    }
    const UINT wait = pollPacer.msUntilNoticePoll(now);
    SetTimer(mainWindow, TIMER_NOTICE_POLL, wait > 0 ? wait : 1, nullptr);
}

void pollOnBackstop()
{
    if (pollPacer.backstopDue(GetTickCount()))
        pollReceiver();
    // A receiver that falls silent sends nothing that would shut the clock gate.
    refreshClockButton();
}

bool connectReceiver()
{
    if (!portIsOpen() && sourceSettings.kind != ReceiverSourceKind::SerialPort) {
        openOtherSource(mainWindow);
    } else if (!portIsOpen()) {
        if (!serialPort.open(portSettings)) {
            // The dialog counts as OK when it is already showing, so the second attempt
            // is then made at once.
            if (setupDialogRunner(mainWindow) == kSetupOk)
                serialPort.open(portSettings);
        }
    }
    SetTimer(mainWindow, TIMER_POLL, kPollPeriodMs, nullptr);
    invalidateArea(kPortNameRect);
    invalidateArea(kBaudRateRect);
    invalidateArea(kDataLedRect);
    invalidateArea(kComLedRect);
    // The fix indicator turns from dark to red or green with the port.
    invalidateArea(kFixIndicatorRect);
    // A network source says for itself why nothing comes (and retries); a recording is what
    // it is: only a COM port is watched for the wrong rate.
    if (portIsOpen() && !otherSourceOpen())
        SetTimer(mainWindow, TIMER_SYNC_WATCH, kSyncWatchMs, nullptr);
    return portIsOpen();
}

bool disconnectReceiver()
{
    closeOtherSource();
    if (portIsOpen())
        serialPort.close();
    dashboard.protocolSynced = FALSE;
    dashboard.fixValid = FALSE;
    forgetClockFacts();
    invalidateArea(kDataLedRect);
    invalidateArea(kComLedRect);
    invalidateArea(kFixIndicatorRect);
    KillTimer(mainWindow, TIMER_POLL);
    KillTimer(mainWindow, TIMER_NOTICE_POLL);
    return portIsOpen();
}

bool reconnectWithSetup()
{
    disconnectReceiver();
    if (setupDialogRunner(mainWindow) != kSetupOk)
        return false;
    return connectReceiver();
}
