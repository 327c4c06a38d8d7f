#include "serial_link.h"

#include <cwchar>

#include "message_boxes.h"
#include "other_sources.h"
#include "port_name.h"
#include "quiet_gap.h"

namespace {

constexpr DWORD kReadLimit = 2047;  // a NUL can follow the data in the 2048-byte buffer
constexpr DWORD kJoinLimitMs = 10000;
constexpr int32_t kListenBothParsers = 3;

// Written by the user-interface thread; the reader reads it.
std::atomic<HANDLE> portHandle{INVALID_HANDLE_VALUE};
// User-interface thread only.
HANDLE readerThread = nullptr;
// Set by the user-interface thread to end the reader; reset before each start. The flag says
// the same for the reader's checks between waits, which then cost no call to the server.
HANDLE readerStop = nullptr;
std::atomic<bool> readerStopping{false};
// Held by the reader thread while it handles one chunk.
CRITICAL_SECTION receiveLock;
bool linkInitialized = false;
LinkView* linkView = nullptr;

// Listening periods of switch verification. listeningGeneration is written by the
// user-interface thread (retunePort); the reader copies it at the start of each chunk and
// drops the parsers' held bytes when it changed, so bytes of the rate before never count.
// unitsHeard holds the generation in its upper 32 bits and the protocols heard in it below.
std::atomic<uint32_t> listeningGeneration{0};
std::atomic<bool> listeningActive{false};
std::atomic<int32_t> listeningProtocol{0};
std::atomic<uint64_t> unitsHeard{0};
// The same for the bytes judged in the period: generation above, count below.
std::atomic<uint64_t> bytesHeard{0};
// Chunks the reader has finished; listeningCounts (user-interface thread) remembers the
// count it saw last.
std::atomic<uint32_t> chunksHandled{0};
uint32_t chunksSeen = 0;
// Queued bytes that still count as caught up while the reader is handing over chunks: a
// line that is never quiet never has an empty queue. Less than a sentence.
constexpr DWORD kBusyLineQueue = 64;
// Reader thread only.
uint32_t chunkGeneration = 0;
uint32_t readerGeneration = 0;

NmeaStreamParser nmeaParser;
SirfStreamParser sirfParser;

// Stands in for the port handle while a network receiver or a recording is the source, so
// "connected" means the same for every source; writes to it go to the network. Made once.
HANDLE otherSourceHandle = nullptr;
// Set by the first chunk of another source's thread, which installs the handlers then.
std::atomic<bool> otherSourceHandlersInstalled{false};

// Detection's hold on the port: runs on the reader thread, inside receiveLock.
class LinkPortControl : public PortControl {
public:
    bool setBaudRate(int32_t baud) override
    {
        return ::setBaudRate(baud);
    }
    void purgeReceiveQueue() override
    {
        HANDLE handle = portHandle.load();
        if (handle != INVALID_HANDLE_VALUE)
            PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR);
    }
};

LinkPortControl linkPortControl;
ReceiveDispatcher dispatcher(nmeaParser, sirfParser, linkPortControl);

void reportPortError(HWND owner, const wchar_t* format, const wchar_t* portText)
{
    wchar_t text[160];
    swprintf(text, sizeof text / sizeof text[0], format, portText);
    showMessageBox(owner, text, L"Error!", MB_OK | MB_ICONEXCLAMATION);
}

bool readerRunning()
{
    DWORD exitCode = 0;
    return readerThread != nullptr && GetExitCodeThread(readerThread, &exitCode) &&
           exitCode == STILL_ACTIVE;
}

// Waits for the reader to end while carrying out the messages it sends to our windows.
// False when it is still running after the bound (a handler that never returns): the
// handle it holds must then stay open.
bool joinReader()
{
    if (readerThread == nullptr)
        return true;
    readerStopping.store(true);
    SetEvent(readerStop);
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kJoinLimitMs)
            break;
        DWORD result = MsgWaitForMultipleObjects(1, &readerThread, FALSE, kJoinLimitMs - elapsed,
                                                 QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    if (readerRunning())
        return false;
    CloseHandle(readerThread);
    readerThread = nullptr;
    return true;
}

enum class WaitResult { Data, Stopped, Failed, Aborted };

// Reader thread only: what the handlers gathered goes to the views once the line pauses
// (or every 16 ms of an unbroken stream), not after every read: each hand-over is a round
// trip to the window's thread.
QuietGap readerGap;
std::atomic<uint32_t (*)()> injectedTicks{nullptr};

uint32_t readerTicks()
{
    if (uint32_t(*ticks)() = injectedTicks.load())
        return ticks();
    // GetTickCount steps by 10-16 ms on Windows: too coarse for a gap of a few ms.
    LARGE_INTEGER frequency, now;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now) ||
        frequency.QuadPart <= 0)
        return GetTickCount();
    return static_cast<uint32_t>(static_cast<unsigned long long>(now.QuadPart) * 1000ull /
                                 static_cast<unsigned long long>(frequency.QuadPart));
}

void handOverGathered()
{
    readerGap.noticed();
    linkView->chunkHandled();
}

// After a chunk was dispatched.
void noteChunkForViews()
{
    readerGap.setGap(QuietGap::gapForRate(static_cast<uint32_t>(portBaud.load())));
    if (readerGap.took(readerTicks()))
        handOverGathered();
}

// WaitForMultipleObjects on the two signals, handing the gathered values over when the line
// goes quiet meanwhile.
DWORD waitHandingOver(const HANDLE (&signals)[2])
{
    for (;;) {
        const uint32_t wait = readerGap.waitMs(readerTicks());
        if (wait == 0) {
            handOverGathered();
            continue;
        }
        const DWORD result =
            WaitForMultipleObjects(2, signals, FALSE, wait == QuietGap::kNoWait ? INFINITE : wait);
        if (result != WAIT_TIMEOUT)
            return result;
        if (readerGap.due(readerTicks()))
            handOverGathered();
    }
}

// Waits for a receive event or the stop signal.
WaitResult waitForPortEvent(HANDLE handle, OVERLAPPED& overlapped, DWORD& events)
{
    events = 0;
    ResetEvent(overlapped.hEvent);
    if (!WaitCommEvent(handle, &events, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING)
            return WaitResult::Failed;
        const HANDLE signals[2] = {overlapped.hEvent, readerStop};
        DWORD result = waitHandingOver(signals);
        DWORD unused = 0;
        if (result != WAIT_OBJECT_0) {
            // The pending wait still writes into events and overlapped: let it finish first.
            CancelIo(handle);
            GetOverlappedResult(handle, &overlapped, &unused, TRUE);
            return WaitResult::Stopped;
        }
        if (!GetOverlappedResult(handle, &overlapped, &unused, FALSE))
            return WaitResult::Failed;
    }
    return WaitResult::Data;
}

// The other way to wait: a read of one byte that blocks until it arrives.
WaitResult waitForFirstByte(HANDLE handle, uint8_t* byte, HANDLE event)
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ResetEvent(event);
    DWORD got = 0;
    if (!ReadFile(handle, byte, 1, nullptr, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING)
            return WaitResult::Failed;
        const HANDLE signals[2] = {event, readerStop};
        if (waitHandingOver(signals) != WAIT_OBJECT_0) {
            CancelIo(handle);
            GetOverlappedResult(handle, &overlapped, &got, TRUE);
            return got == 1 ? WaitResult::Data : WaitResult::Stopped;
        }
    }
    if (!GetOverlappedResult(handle, &overlapped, &got, FALSE)) {
        // A purge may end the wait (Wine's does): the port is still there.
        return GetLastError() == ERROR_OPERATION_ABORTED ? WaitResult::Aborted : WaitResult::Failed;
    }
    return got == 1 ? WaitResult::Data : WaitResult::Aborted;
}

// Reads with these timeouts wait until the requested count has arrived; with the others
// they return at once with what is there. The reader alone sets them while it runs, so it
// keeps what it set and calls the port only when the kind changes.
struct ReadTimeouts {
    bool known = false;
    bool waiting = false;
    COMMTIMEOUTS base{};
};
ReadTimeouts readTimeouts;  // reader thread only; forgotten at its start

bool useWaitingReads(HANDLE handle, bool waiting = true)
{
    if (readTimeouts.known && readTimeouts.waiting == waiting)
        return true;
    if (!readTimeouts.known && !GetCommTimeouts(handle, &readTimeouts.base))
        return false;
    COMMTIMEOUTS timeouts = readTimeouts.base;
    timeouts.ReadIntervalTimeout = waiting ? 0 : MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    if (!SetCommTimeouts(handle, &timeouts)) {
        readTimeouts.known = false;
        return false;
    }
    readTimeouts.known = true;
    readTimeouts.waiting = waiting;
    return true;
}

DWORD readQueued(HANDLE handle, uint8_t* buffer, DWORD want, HANDLE event, bool& failed)
{
    failed = false;
    if (want == 0)
        return 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ResetEvent(event);
    DWORD got = 0;
    if (!ReadFile(handle, buffer, want, nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
        failed = true;
        return 0;
    }
    if (!GetOverlappedResult(handle, &overlapped, &got, TRUE)) {
        failed = true;
        return 0;
    }
    return got;
}

void dispatchChunk(uint8_t* buffer, DWORD got, bool handOver = true);

// One chunk: `held` bytes are already in the buffer (the byte a waiting read brought), up to
// `queued` more are read behind them.
void handleChunk(HANDLE handle, DWORD held, DWORD queued, uint8_t (&buffer)[kReadLimit + 1],
                 HANDLE readEvent)
{
    EnterCriticalSection(&receiveLock);
    chunkGeneration = listeningGeneration.load();
    if (chunkGeneration != readerGeneration) {
        readerGeneration = chunkGeneration;
        nmeaParser.discardStream();
        sirfParser.discardStream();
    }
    DWORD room = kReadLimit - held;
    bool failed = false;
    DWORD got =
        held + readQueued(handle, buffer + held, queued < room ? queued : room, readEvent, failed);
    if (failed)
        linkView->addRawMessageLine(L"Port Read File Error!\r\n");
    dispatchChunk(buffer, got, false);
    LeaveCriticalSection(&receiveLock);
    noteChunkForViews();
}

// Inside receiveLock: one chunk of `got` bytes (NUL after them) to the recording and the
// parsers, with the lamp on around it. `handOver` false: more of the same delivery follows,
// and what the handlers gathered goes to the views after the last piece.
void dispatchChunk(uint8_t* buffer, DWORD got, bool handOver)
{
    buffer[got] = 0;
    recordReceivedBytes(buffer, got);
    linkView->setActivityLamp(true);
    const bool listening = listeningActive.load();
    if (listening) {
        // A switch is being verified: what arrives is judged at the setting listened to,
        // whatever the pause button says.
        const uint64_t mark = static_cast<uint64_t>(chunkGeneration) << 32;
        uint64_t heard = bytesHeard.load();
        while ((heard & ~0xFFFFFFFFull) == mark &&
               !bytesHeard.compare_exchange_weak(heard, heard + got)) {
        }
        linkView->holdMessageListRedraw();
        const int32_t protocol = listeningProtocol.load();
        if (protocol == kListenBothParsers) {
            dispatcher.dispatchReceived(ProtocolNmea, buffer, got);
            dispatcher.dispatchReceived(ProtocolSirf, buffer, got);
        } else {
            dispatcher.dispatchReceived(protocol, buffer, got);
        }
    } else if (!pauseFlag.load()) {
        linkView->holdMessageListRedraw();
        dispatcher.dispatchReceived(protocolMode.load(), buffer, got);
    }
    if (handOver)
        linkView->chunkHandled();
    linkView->setActivityLamp(false);
    chunksHandled.fetch_add(1);
}

// What a network or replay source received, taken as the reader takes chunks from the
// port; on the user-interface thread (see startOtherSource), which is given everything that
// was waiting at once: the message list gets only the end of it, all it can show.
void deliverOtherSourceChunk(const uint8_t* bytes, DWORD count)
{
    if (!otherSourceHandlersInstalled.exchange(true))
        linkView->installHandlers(nmeaParser, sirfParser);
    uint8_t buffer[kReadLimit + 1];
    while (count > 0) {
        const DWORD piece = count < kReadLimit ? count : kReadLimit;
        memcpy(buffer, bytes, piece);
        EnterCriticalSection(&receiveLock);
        chunkGeneration = listeningGeneration.load();
        if (chunkGeneration != readerGeneration) {
            readerGeneration = chunkGeneration;
            nmeaParser.discardStream();
            sirfParser.discardStream();
        }
        dispatchChunk(buffer, piece, piece == count);
        LeaveCriticalSection(&receiveLock);
        bytes += piece;
        count -= piece;
    }
}

void otherSourceStatusChanged()
{
    if (linkView != nullptr)
        linkView->otherSourceChanged();
}

DWORD queuedBytes(HANDLE handle)
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle, &errors, &status))
        return 0;
    return status.cbInQue;
}

bool stopRequested()
{
    return readerStopping.load();
}

DWORD WINAPI readerBody(LPVOID)
{
    // The handle stays open until this thread has ended (disconnectPort joins first).
    const HANDLE handle = portHandle.load();
    linkView->installHandlers(nmeaParser, sirfParser);
    SetCommMask(handle, EV_RXCHAR);
    readTimeouts = ReadTimeouts{};
    readerGap.noticed();

    uint8_t buffer[kReadLimit + 1];
    OVERLAPPED waitOverlapped{};
    waitOverlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE readEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Some drivers cannot report receive events (Wine's, for a port without modem lines,
    // cancels every WaitCommEvent); the reader then waits with a one-byte read instead.
    bool eventsWork = true;
    int failedWaits = 0;

    while (!stopRequested()) {
        // Bytes that came in while the last chunk was handled raise no new event, so they are
        // taken before waiting again.
        DWORD queued = queuedBytes(handle);
        if (queued > 0) {
            if (!eventsWork)
                useWaitingReads(handle, false);
            handleChunk(handle, 0, queued, buffer, readEvent);
            continue;
        }
        if (eventsWork) {
            DWORD events = 0;
            WaitResult result = waitForPortEvent(handle, waitOverlapped, events);
            if (result == WaitResult::Stopped)
                break;
            if (result == WaitResult::Failed) {
                if (stopRequested())
                    break;
                eventsWork = false;
                if (!useWaitingReads(handle)) {
                    Sleep(100);  // the port went away
                    break;
                }
                continue;
            }
            SetCommMask(handle, EV_RXCHAR);
            continue;
        }
        if (!useWaitingReads(handle)) {
            Sleep(100);  // the port went away
            break;
        }
        WaitResult result = waitForFirstByte(handle, buffer, readEvent);
        if (result == WaitResult::Stopped)
            break;
        if (result == WaitResult::Aborted || result == WaitResult::Failed) {
            if (stopRequested())
                break;
            // Ended by a purge, or failed on a port that still answers: it has not gone away.
            // Wait again, a bounded number of times in a row.
            DWORD errors = 0;
            COMSTAT status{};
            if (++failedWaits < 50 &&
                (result == WaitResult::Aborted || ClearCommError(handle, &errors, &status))) {
                Sleep(result == WaitResult::Aborted ? 0 : 10);
                continue;
            }
            Sleep(100);  // the port went away
            break;
        }
        failedWaits = 0;
        // What follows the first byte is read as it is queued: a retune's purge between the
        // count and the read would otherwise leave the read waiting for bytes that may never
        // come, with the receive lock held.
        useWaitingReads(handle, false);
        handleChunk(handle, 1, queuedBytes(handle), buffer, readEvent);
    }

    if (readerGap.waiting())
        handOverGathered();
    CloseHandle(readEvent);
    CloseHandle(waitOverlapped.hEvent);
    return 0;
}

}  // namespace

void initializeLink(LinkView* view)
{
    linkView = view;
    if (linkInitialized)
        return;
    InitializeCriticalSection(&receiveLock);
    readerStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    otherSourceHandle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    linkInitialized = true;
}

HANDLE openPort(HWND owner, const wchar_t* portText, int32_t baud)
{
    wchar_t path[40];
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (portOpenPathOf(portDeviceNameOf(portText), path, sizeof path / sizeof path[0]))
        handle = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reportPortError(owner, L"Couldn't open the %ls port!", portText);
        return INVALID_HANDLE_VALUE;
    }

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    bool configured = GetCommState(handle, &dcb) != FALSE;
    if (configured) {
        dcb.BaudRate = static_cast<DWORD>(baud);
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = TRUE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fTXContinueOnXoff = TRUE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        dcb.ErrorChar = 0;
        configured = baud > 0 && SetCommState(handle, &dcb) != FALSE;
    }
    if (!configured) {
        reportPortError(owner, L"Couldn't configure the %ls port!", portText);
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }

    COMMTIMEOUTS timeouts{};
    bool timed = GetCommTimeouts(handle, &timeouts) != FALSE;
    if (timed) {
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = 3;
        timeouts.ReadTotalTimeoutConstant = 10;
        timeouts.WriteTotalTimeoutMultiplier = 10;
        timeouts.WriteTotalTimeoutConstant = 100;
        timed = SetCommTimeouts(handle, &timeouts) != FALSE;
    }
    if (!timed) {
        reportPortError(owner, L"Couldn't set the %ls port timeout parameters!", portText);
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }

    PurgeComm(handle, PURGE_TXCLEAR | PURGE_RXCLEAR);
    return handle;
}

bool connectPort(HWND owner)
{
    if (portHandle.load() != INVALID_HANDLE_VALUE)
        return true;
    if (sourceSettings.kind != SourceKind::SerialPort) {
        otherSourceHandlersInstalled.store(false);
        if (!startOtherSource(owner, deliverOtherSourceChunk, otherSourceStatusChanged))
            return false;
        portHandle.store(otherSourceHandle);
        linkView->showPortOpen(true);
        wchar_t name[MAX_PATH];
        otherSourceName(name, MAX_PATH);
        linkView->showPortRate(name, portBaud.load());
        return true;
    }
    HANDLE handle = openPort(owner, portDisplayName, portBaud.load());
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    portHandle.store(handle);
    linkView->showPortOpen(true);
    linkView->showPortRate(portDeviceName(), portBaud.load());

    if (readerRunning()) {
        showMessageBox(owner, L"Couldn't open ReadThread!", L"Error!", MB_OK | MB_ICONEXCLAMATION);
    } else {
        if (readerThread != nullptr)
            CloseHandle(readerThread);
        ResetEvent(readerStop);
        readerStopping.store(false);
        readerThread = CreateThread(nullptr, 0, readerBody, nullptr, 0, nullptr);
    }
    return portHandle.load() != INVALID_HANDLE_VALUE;
}

bool disconnectPort()
{
    HANDLE handle = portHandle.load();
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    if (handle == otherSourceHandle) {
        stopOtherSource();
        portHandle.store(INVALID_HANDLE_VALUE);
        linkView->showPortOpen(false);
        return true;
    }
    if (!joinReader())
        return false;
    if (CloseHandle(handle)) {
        portHandle.store(INVALID_HANDLE_VALUE);
        linkView->showPortOpen(false);
    }
    return portHandle.load() == INVALID_HANDLE_VALUE;
}

void closePortAtShutdown()
{
    HANDLE handle = portHandle.load();
    if (handle == INVALID_HANDLE_VALUE)
        return;
    if (handle == otherSourceHandle) {
        stopOtherSource();
        portHandle.store(INVALID_HANDLE_VALUE);
        return;
    }
    if (!joinReader())
        return;  // the process ends soon; the reader keeps the handle it is using
    CloseHandle(handle);
    portHandle.store(INVALID_HANDLE_VALUE);
}

bool setBaudRate(int32_t baud)
{
    bool applied = false;
    HANDLE handle = portHandle.load();
    if (handle != INVALID_HANDLE_VALUE && handle != otherSourceHandle && baud > 0) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (GetCommState(handle, &dcb)) {
            dcb.BaudRate = static_cast<DWORD>(baud);
            applied = SetCommState(handle, &dcb) != FALSE;
        }
    }
    if (linkView != nullptr)
        linkView->showPortRate(portDeviceName(), baud);
    portBaud.store(baud);
    return applied;
}

bool writeCommand(HANDLE handle, const void* bytes, DWORD length)
{
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return false;
    if (handle == otherSourceHandle)
        return writeToOtherSource(bytes, length);
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    BOOL ok = WriteFile(handle, bytes, length, &written, &overlapped);
    if (!ok && GetLastError() == ERROR_IO_PENDING)
        ok = GetOverlappedResult(handle, &overlapped, &written, TRUE);
    else if (ok)
        GetOverlappedResult(handle, &overlapped, &written, FALSE);
    CloseHandle(overlapped.hEvent);
    return ok && written == length;
}

uint32_t retunePort(int32_t protocol, int32_t baud)
{
    listeningProtocol.store(protocol);
    listeningActive.store(true);
    setBaudRate(baud);
    // Clear only: aborting would end the reader's waiting read.
    HANDLE handle = portHandle.load();
    if (handle == otherSourceHandle)
        discardOtherSourceBytes();
    else if (handle != INVALID_HANDLE_VALUE)
        PurgeComm(handle, PURGE_RXCLEAR);
    const uint32_t generation = listeningGeneration.load() + 1;
    listeningGeneration.store(generation);
    unitsHeard.store(static_cast<uint64_t>(generation) << 32);
    bytesHeard.store(static_cast<uint64_t>(generation) << 32);
    return generation;
}

void discardReceived()
{
    HANDLE handle = portHandle.load();
    if (handle == otherSourceHandle)
        discardOtherSourceBytes();
    else if (handle != INVALID_HANDLE_VALUE)
        PurgeComm(handle, PURGE_RXCLEAR);  // as in retunePort
    const uint32_t generation = listeningGeneration.load() + 1;
    listeningGeneration.store(generation);
    unitsHeard.store(static_cast<uint64_t>(generation) << 32);
    bytesHeard.store(static_cast<uint64_t>(generation) << 32);
}

uint32_t validUnitsHeard()
{
    const uint64_t heard = unitsHeard.load();
    if (static_cast<uint32_t>(heard >> 32) != listeningGeneration.load())
        return 0;
    return static_cast<uint32_t>(heard);
}

ListeningCounts listeningCounts()
{
    ListeningCounts counts{listeningGeneration.load(), false, 0, 0};
    const uint32_t chunks = chunksHandled.load();
    const bool handingOver = chunks != chunksSeen;
    chunksSeen = chunks;
    // The reader holds the lock for a whole chunk, from its read to the last unit judged; a
    // free lock and an empty queue mean nothing received is waiting to be judged, and so
    // does a short queue on a busy line whose reader has finished chunks since the last
    // look. A reader held off finishes none. Never wait for the lock here: the reader sends
    // this thread messages while it holds it.
    if (TryEnterCriticalSection(&receiveLock)) {
        const HANDLE handle = portHandle.load();
        const DWORD queued = handle == INVALID_HANDLE_VALUE ? 0
                             : handle == otherSourceHandle  ? otherSourcePendingBytes()
                                                            : queuedBytes(handle);
        counts.caughtUp = queued == 0 || (handingOver && queued < kBusyLineQueue);
        LeaveCriticalSection(&receiveLock);
    }
    const uint64_t bytes = bytesHeard.load();
    if (static_cast<uint32_t>(bytes >> 32) == counts.generation)
        counts.bytes = static_cast<uint32_t>(bytes);
    const uint64_t units = unitsHeard.load();
    if (static_cast<uint32_t>(units >> 32) == counts.generation)
        counts.units = static_cast<uint32_t>(units);
    return counts;
}

void endListening()
{
    listeningActive.store(false);
}

void noteValidUnit(int32_t protocol)
{
    if (protocol != ProtocolNmea && protocol != ProtocolSirf)
        return;
    // Only units read in the current listening period count; the compare-exchange keeps a
    // unit of an older period from being written over a newer one.
    const uint64_t mark = static_cast<uint64_t>(chunkGeneration) << 32;
    uint64_t heard = unitsHeard.load();
    for (;;) {
        if ((heard & ~0xFFFFFFFFull) != mark)
            return;
        if (unitsHeard.compare_exchange_weak(heard, heard | (1u << protocol)))
            return;
    }
}

HANDLE currentPortHandle()
{
    return portHandle.load();
}

bool portIsOpen()
{
    return portHandle.load() != INVALID_HANDLE_VALUE;
}

void setLinkReaderTicks(uint32_t (*ticks)())
{
    injectedTicks.store(ticks);
}

NmeaStreamParser& nmeaStreamParser()
{
    return nmeaParser;
}

SirfStreamParser& sirfStreamParser()
{
    return sirfParser;
}

ReceiveDispatcher& receiveDispatcher()
{
    return dispatcher;
}
