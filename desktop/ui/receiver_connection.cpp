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

// Bytes received (bytesSinceConnect) when the hunt last retuned the port, and at the last
// look at the line.
uint32_t huntBytesAtRetune = 0;
uint32_t huntBytesSeen = 0;

// Nothing received is left waiting to be judged, as far as the window code can tell: the
// port and the decoder's ring hold less than a sentence, and either the port is empty or
// the reader is handing over chunks (a busy line is never empty). A reader held off leaves
// bytes in the port and moves no count.
bool huntLineCaughtUp()
{
    const uint32_t bytes = bytesSinceConnect.load();
    const bool grew = bytes != huntBytesSeen;
    huntBytesSeen = bytes;
    COMSTAT status{};
    DWORD errors = 0;
    const HANDLE handle = serialPort.handle();
    DWORD queued = 0;
    if (handle != INVALID_HANDLE_VALUE && ClearCommError(handle, &errors, &status))
        queued = status.cbInQue;
    // Less than a sentence: what a busy line brings between the reader's chunks.
    constexpr uint32_t kBusyLineBytes = 64;
    if (queued >= kBusyLineBytes || decoder.ReceiveRing.size() >= kBusyLineBytes)
        return false;
    return grew || queued == 0;
}

// The count starts again at 0 when a new connection is noticed.
uint32_t huntBytesAtRate()
{
    const uint32_t bytes = bytesSinceConnect.load();
    return bytes >= huntBytesAtRetune ? bytes - huntBytesAtRetune : bytes;
}

// Before each open: "Auto" starts a new hunt at its first candidate, a number stops any.
void chooseOpeningRate()
{
    baudHuntFoundNothing = false;
    if (!baudAuto) {
        baudHunt.stop();
        return;
    }
    baudHunt.start(autoBaudRate, programClock.ticks32());
    portSettings.baudRate = baudHunt.rate();
    huntBytesAtRetune = bytesSinceConnect.load();
    huntBytesSeen = huntBytesAtRetune;
}

void showBaudHunt()
{
    invalidateArea(kBaudRateRect);
    invalidateArea(kReceiverStatusRect);
}

void endBaudHunt()
{
    KillTimer(mainWindow, TIMER_BAUD_HUNT);
    baudHunt.stop();
    showBaudHunt();
}

}  // namespace

BaudHunt baudHunt;
bool baudHuntFoundNothing = false;

void noteLineForBaudHunt(NmeaDecoder* lineDecoder)
{
    if (baudHunt.running && lineDecoder->lineLength > 0 &&
        lineDecoder->lineChecksum() == NmeaChecksum::Good)
        baudHunt.noteValidSentence();
}

bool baudHuntRunning()
{
    return baudHunt.running && portIsOpen();
}

void stepBaudHunt()
{
    if (!baudHuntRunning()) {
        endBaudHunt();
        return;
    }
    // The time is read first: what arrived until then is judged by the poll below. What
    // arrived at this rate counts before the rate may change.
    const uint32_t now = programClock.ticks32();
    pollReceiver();
    baudHunt.noteLine(huntLineCaughtUp(), huntBytesAtRate(), now);
    switch (baudHunt.step(now)) {
    case BaudHuntStep::Listen:
        return;
    case BaudHuntStep::TryRate:
        portSettings.baudRate = baudHunt.rate();
        serialPort.applySettings(portSettings);  // purges what the port had received
        // A line begun at the old rate would end in bytes of the new one, and what the
        // reader handed over since the poll came at the old rate.
        decoder.inSentence = false;
        decoder.lineLength = 0;
        decoder.ReceiveRing.consume(decoder.ReceiveRing.size());
        huntBytesAtRetune = bytesSinceConnect.load();
        huntBytesSeen = huntBytesAtRetune;
        {
            const uint32_t retunedAt = programClock.ticks32();
            baudHunt.retuned(retunedAt);
            // Purged and emptied: the time at the new rate starts now unless bytes wait.
            baudHunt.noteLine(huntLineCaughtUp(), 0, retunedAt);
        }
        showBaudHunt();
        return;
    case BaudHuntStep::Locked:
        autoBaudRate = baudHunt.rate();
        portSettings.baudRate = autoBaudRate;
        endBaudHunt();
        return;
    case BaudHuntStep::GaveUp:
        endBaudHunt();
        baudHuntFoundNothing = true;
        setupAfterSilence = true;
        reconnectWithSetup();
        setupAfterSilence = false;
        baudHuntFoundNothing = false;
        return;
    }
}

// The poll pacer alone reads the system's ticks, not the program's clock: it paces the
// polls against the real timers of the message loop (SetTimer), which a test's clock does
// not move.
DWORD pacerNow()
{
    return systemClock().ticks32();
}

void pollReceiver()
{
    pollPacer.polled(pacerNow());
    if (decoder.poll() && !dashboard.protocolSynced)
        dashboard.protocolSynced = TRUE;
    endSentenceLogBatch();
}

void pollOnNotice()
{
    const DWORD now = pacerNow();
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
    if (pollPacer.backstopDue(pacerNow()))
        pollReceiver();
    // A receiver that falls silent sends nothing that would shut the clock gate.
    refreshClockButton();
}

bool connectReceiver()
{
    dashboard.receiverUnplugged = FALSE;
    if (!portIsOpen() && sourceSettings.kind != ReceiverSourceKind::SerialPort) {
        openOtherSource(mainWindow);
    } else if (!portIsOpen()) {
        chooseOpeningRate();
        if (!serialPort.open(portSettings)) {
            // The dialog counts as OK when it is already showing, so the second attempt
            // is then made at once.
            if (setupDialogRunner(mainWindow) == kSetupOk) {
                chooseOpeningRate();
                serialPort.open(portSettings);
            }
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
    // it is: only a COM port is watched for the wrong rate. The hunt has its own limit and
    // explains its own failure: no sync watch beside it.
    if (portIsOpen() && !otherSourceOpen() && baudHunt.running)
        SetTimer(mainWindow, TIMER_BAUD_HUNT, kBaudHuntTickMs, nullptr);
    else if (portIsOpen() && !otherSourceOpen())
        SetTimer(mainWindow, TIMER_SYNC_WATCH, kSyncWatchMs, nullptr);
    if (!portIsOpen())
        baudHunt.stop();
    showBaudHunt();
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
    endBaudHunt();
    return portIsOpen();
}

bool reconnectWithSetup()
{
    disconnectReceiver();
    if (setupDialogRunner(mainWindow) != kSetupOk)
        return false;
    return connectReceiver();
}
