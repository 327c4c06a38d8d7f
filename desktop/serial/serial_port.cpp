// Threading design. Open (UI thread) makes the port handle and the stop event and then
// starts the reader thread, which copies them (and the timeouts) before it does anything
// else and makes its own read request and comm-event. From then on the reader thread alone
// uses its requests; write alone uses writeRequest; close touches only the stop event, the
// comm mask and, once the reader has ended, the port handle.
//
// The reader wakes on the port's receive event (WaitCommEvent with the event mask). A
// driver that cannot report comm events - Wine's, for a port without modem lines, fails
// or cancels every WaitCommEvent - would leave it deaf, so it then waits on a one-byte
// read instead and takes what arrived with that byte. Either way it blocks only in
// WaitForMultipleObjects on {its wake-up, the stop event}, so close needs no forced
// termination: it moves the connection count on (which the reader compares between its
// calls, without asking the system), sets the stop event, clears the comm mask (which also
// completes a pending WaitCommEvent), waits for the thread to end, and only then closes the
// handles. While it waits for bytes it also waits out the quiet gap after the last chunk and
// then calls onDataNotice once.
// If a callback keeps the thread busy past the close bound, close leaves the handles
// that thread holds open rather than pull them from under it.
#include "serial_port.h"

#include <cstring>

namespace {

constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

// "\\.\" plus the longest name PortSettings holds ("\\.\COM256" and beyond still fit).
constexpr size_t kDevicePathLength = 4 + kPortNameLength;

void closeIfSet(HANDLE& handle)
{
    if (handle != nullptr) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

// Input errors (overrun, framing) are cleared so the port keeps working, and not reported.
void clearLineErrors(HANDLE port)
{
    DWORD errors = 0;
    COMSTAT status;
    ClearCommError(port, &errors, &status);
}

DCB initialLineSettings()
{
    DCB dcb;
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = 4800;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return dcb;
}

}  // namespace

SerialPort::SerialPort() : lineSettings(initialLineSettings()), timeouts{MAXDWORD, 0, 0, 0, 0}
{
    std::memset(&writeRequest, 0, sizeof writeRequest);
    uint32_t count = 0;
    clearPortTable(portTable, count);
    portCount = count;
}

SerialPort::~SerialPort()
{
    if (portHandle != INVALID_HANDLE_VALUE)
        close();
    onTxEmpty = nullptr;
    onData = nullptr;
    roomForData = nullptr;
    onOpened = nullptr;
    onClosed = nullptr;
    onDataNotice = nullptr;
    onLineLost = nullptr;
}

void SerialPort::releaseOpenHandles()
{
    if (portHandle != INVALID_HANDLE_VALUE) {
        CloseHandle(portHandle);
        portHandle = INVALID_HANDLE_VALUE;
    }
    closeIfSet(writeRequest.hEvent);
    closeIfSet(stopEvent);
}

bool SerialPort::open(const PortSettings& settings)
{
    if (portHandle != INVALID_HANDLE_VALUE || readerThread != nullptr) {
        // A second reader on the same object would share its requests with the first.
        lastError = ERROR_BUSY;
        return false;
    }

    size_t nameLength = 0;
    while (nameLength < kPortNameLength && settings.portName[nameLength] != L'\0')
        ++nameLength;
    if (nameLength == kPortNameLength) {
        lastError = ERROR_INVALID_NAME;  // no terminator inside the name field
        return false;
    }
    // "\\.\" in front, so COM10 and above open as well as COM1 ... COM9.
    wchar_t devicePath[kDevicePathLength] = {L'\\', L'\\', L'.', L'\\'};
    for (size_t i = 0; i <= nameLength; ++i)
        devicePath[4 + i] = settings.portName[i];

    std::memset(&writeRequest, 0, sizeof writeRequest);
    writeRequest.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!writeRequest.hEvent || !stopEvent) {
        lastError = GetLastError();
        releaseOpenHandles();
        return false;
    }

    portHandle = CreateFileW(devicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (portHandle == INVALID_HANDLE_VALUE) {
        lastError = GetLastError();
        releaseOpenHandles();
        return false;
    }

    if (!applySettings(settings) ||
        !setTimeouts(timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                     timeouts.ReadTotalTimeoutConstant, timeouts.WriteTotalTimeoutMultiplier,
                     timeouts.WriteTotalTimeoutConstant)) {
        releaseOpenHandles();  // lastError holds the failing call's code
        return false;
    }
    SetCommMask(portHandle, eventMask);
    PurgeComm(portHandle, kPurgeAll);

    readerStart = ReaderStart{portHandle, stopEvent, connectionCount.load() + 1, timeouts};
    connectionCount.store(readerStart.connection);
    readerThread = CreateThread(nullptr, 0, readerRoutine, this, 0, &readerThreadId);
    if (readerThread == nullptr) {
        lastError = GetLastError();
        readerThreadId = 0;
        releaseOpenHandles();
        return false;
    }

    connected = TRUE;
    if (onOpened)
        onOpened(this);
    return true;
}

uint32_t SerialPort::preciseTicks()
{
    // GetTickCount steps by 10-16 ms on Windows: too coarse for a gap of a few ms.
    LARGE_INTEGER frequency, now;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now) ||
        frequency.QuadPart <= 0)
        return GetTickCount();
    return static_cast<uint32_t>(static_cast<unsigned long long>(now.QuadPart) * 1000ull /
                                 static_cast<unsigned long long>(frequency.QuadPart));
}

bool SerialPort::applySettings(const PortSettings& settings)
{
    lineSettings.BaudRate = settings.baudRate;
    quietGapMs.store(QuietGap::gapForRate(settings.baudRate));
    lineSettings.ByteSize = static_cast<BYTE>(settings.byteSize);
    lineSettings.Parity = static_cast<BYTE>(settings.parity);
    lineSettings.StopBits = static_cast<BYTE>(settings.stopBits);

    switch (settings.flowControl) {
    case kFlowNone:
        // "None" must also end a hardware handshake an earlier open switched on; a CTS
        // flag left over would stall every write on a receiver that never raises CTS.
        lineSettings.fOutxCtsFlow = FALSE;
        lineSettings.fDtrControl = DTR_CONTROL_DISABLE;
        lineSettings.fRtsControl = RTS_CONTROL_DISABLE;
        dtrState = FALSE;
        rtsState = FALSE;
        EscapeCommFunction(portHandle, CLRDTR);
        EscapeCommFunction(portHandle, CLRRTS);
        break;
    case kFlowDtrRts:
        lineSettings.fOutxCtsFlow = FALSE;
        lineSettings.fDtrControl = DTR_CONTROL_ENABLE;
        lineSettings.fRtsControl = RTS_CONTROL_ENABLE;
        dtrState = TRUE;
        rtsState = TRUE;
        EscapeCommFunction(portHandle, SETDTR);
        EscapeCommFunction(portHandle, SETRTS);
        break;
    case kFlowHardware:
        lineSettings.fOutxCtsFlow = TRUE;
        lineSettings.fDtrControl = DTR_CONTROL_HANDSHAKE;
        lineSettings.fRtsControl = RTS_CONTROL_HANDSHAKE;
        break;
    default:
        break;
    }

    lineSettings.fOutX = settings.xonXoff ? TRUE : FALSE;
    lineSettings.fInX = settings.xonXoff ? TRUE : FALSE;
    return configure();
}

bool SerialPort::configure()
{
    if (portHandle == INVALID_HANDLE_VALUE)
        return false;
    DCB state;
    std::memset(&state, 0, sizeof state);
    state.DCBlength = sizeof state;
    if (!GetCommState(portHandle, &state)) {
        lastError = GetLastError();
        return false;
    }
    state = lineSettings;
    if (!SetCommState(portHandle, &state)) {
        lastError = GetLastError();
        return false;
    }
    // Clear without aborting: the reader's waiting read goes on at the new setting.
    PurgeComm(portHandle, PURGE_TXCLEAR | PURGE_RXCLEAR);
    EscapeCommFunction(portHandle, dtrState ? SETDTR : CLRDTR);
    EscapeCommFunction(portHandle, rtsState ? SETRTS : CLRRTS);
    return true;
}

bool SerialPort::setTimeouts(DWORD readIntervalTimeout, DWORD readTotalTimeoutMultiplier,
                             DWORD readTotalTimeoutConstant, DWORD writeTotalTimeoutMultiplier,
                             DWORD writeTotalTimeoutConstant)
{
    timeouts.ReadIntervalTimeout = readIntervalTimeout;
    timeouts.ReadTotalTimeoutMultiplier = readTotalTimeoutMultiplier;
    timeouts.ReadTotalTimeoutConstant = readTotalTimeoutConstant;
    timeouts.WriteTotalTimeoutMultiplier = writeTotalTimeoutMultiplier;
    timeouts.WriteTotalTimeoutConstant = writeTotalTimeoutConstant;
    if (!SetCommTimeouts(portHandle, &timeouts)) {
        lastError = GetLastError();
        return false;
    }
    return true;
}

DWORD SerialPort::write(const uint8_t* bytes, DWORD count)
{
    if (portHandle == INVALID_HANDLE_VALUE || bytes == nullptr)
        return 0;

    DWORD total = 0;
    while (total < count) {
        uint8_t chunk[kChunkSize];
        std::memset(chunk, 0, sizeof chunk);
        const DWORD length = count - total < kChunkSize ? count - total : kChunkSize;
        std::memcpy(chunk, bytes + total, length);

        ResetEvent(writeRequest.hEvent);
        writeRequest.Offset = 0;
        writeRequest.OffsetHigh = 0;
        DWORD written = 0;
        if (!WriteFile(portHandle, chunk, length, nullptr, &writeRequest)) {
            const DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING) {
                lastError = error;
                clearLineErrors(portHandle);
                return total;
            }
        }
        // Also after an immediate completion: an overlapped handle reports the count here.
        if (!GetOverlappedResult(portHandle, &writeRequest, &written, TRUE)) {
            const DWORD error = GetLastError();
            if (error != ERROR_IO_INCOMPLETE) {
                lastError = error;
                clearLineErrors(portHandle);
                return total + written;
            }
        }
        if (written == 0)
            return total;  // the line took nothing: going round again would spin
        total += written;
    }
    return total;
}

DWORD WINAPI SerialPort::readerRoutine(LPVOID self)
{
    SerialPort* port = static_cast<SerialPort*>(self);
    const ReaderStart start = port->readerStart;
    ReaderIo io{};
    io.port = start.port;
    io.stop = start.stop;
    io.connection = start.connection;
    io.timeouts = start.timeouts;
    io.read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    io.commEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (io.read.hEvent && io.commEvent)
        port->readerLoop(io);
    else
        port->lineLost(GetLastError(), io.stop);
    closeIfSet(io.read.hEvent);
    closeIfSet(io.commEvent);
    return 0;
}

void SerialPort::readerLoop(ReaderIo& io)
{
    if (!waitForCommEvents(io))
        waitForBytes(io);
}

bool SerialPort::waitForCommEvents(ReaderIo& io)
{
    OVERLAPPED waitRequest;
    for (;;) {
        std::memset(&waitRequest, 0, sizeof waitRequest);
        waitRequest.hEvent = io.commEvent;
        ResetEvent(io.commEvent);
        DWORD events = 0;
        if (!WaitCommEvent(io.port, &events, &waitRequest)) {
            if (GetLastError() != ERROR_IO_PENDING)
                return WaitForSingleObject(io.stop, 0) == WAIT_OBJECT_0;
            const DWORD woke = waitTellingQuiet(io, io.commEvent);
            DWORD ignored = 0;
            if (woke != WAIT_OBJECT_0 + 1) {
                // Stop (or a broken wait): the pending WaitCommEvent still writes into
                // `events` and `waitRequest` on this stack, so let it finish first.
                CancelIo(io.port);
                GetOverlappedResult(io.port, &waitRequest, &ignored, TRUE);
                return true;
            }
            if (!GetOverlappedResult(io.port, &waitRequest, &ignored, FALSE))
                return WaitForSingleObject(io.stop, 0) == WAIT_OBJECT_0;
        }

        if (events & EV_RXCHAR)
            readQueued(io);
        if (stopSaid(io))
            return true;
        if ((events & EV_TXEMPTY) && onTxEmpty)
            onTxEmpty(this);
        if (stopSaid(io))
            return true;
    }
}

void SerialPort::waitForBytes(ReaderIo& io)
{
    // Reads that wait for their byte count: a one-byte read is then the receive event.
    COMMTIMEOUTS waiting = io.timeouts;
    waiting.ReadIntervalTimeout = 0;
    waiting.ReadTotalTimeoutMultiplier = 0;
    waiting.ReadTotalTimeoutConstant = 0;
    if (!SetCommTimeouts(io.port, &waiting)) {
        lineLost(GetLastError(), io.stop);
        return;
    }

    constexpr int kEndedWaitLimit = 50;
    int endedWaits = 0;
    for (;;) {
        uint8_t buffer[kChunkSize];
        DWORD got = 0;
        if (roomToRead(io, 1) == 0)
            return;
        // ReadFile resets the request's event itself.
        io.read.Offset = 0;
        io.read.OffsetHigh = 0;
        if (!ReadFile(io.port, buffer, 1, nullptr, &io.read)) {
            const DWORD error = GetLastError();
            if (error == ERROR_OPERATION_ABORTED && ++endedWaits < kEndedWaitLimit)
                continue;
            if (error != ERROR_IO_PENDING) {
                lineLost(error, io.stop);
                return;
            }
            if (waitTellingQuiet(io, io.read.hEvent) != WAIT_OBJECT_0 + 1) {
                CancelIo(io.port);  // the read writes into `buffer`: finish it before leaving
                GetOverlappedResult(io.port, &io.read, &got, TRUE);
                return;
            }
        }
        const bool read = GetOverlappedResult(io.port, &io.read, &got, FALSE) != FALSE;
        if (!read || got == 0) {
            // A purge (a rate change) may end the waiting read with nothing read, or fail it on
            // a port that still answers: the line is still there. Only a run of such ends says
            // it is gone.
            const DWORD error = read ? ERROR_SUCCESS : GetLastError();
            COMSTAT status;
            DWORD errors = 0;
            std::memset(&status, 0, sizeof status);
            const bool answers = read || error == ERROR_OPERATION_ABORTED ||
                                 ClearCommError(io.port, &errors, &status);
            if (answers && ++endedWaits < kEndedWaitLimit &&
                WaitForSingleObject(io.stop, 0) != WAIT_OBJECT_0) {
                Sleep(10);
                continue;
            }
            lineLost(error, io.stop);
            return;
        }
        endedWaits = 0;
        // The first byte came alone; whatever arrived with it joins it in this chunk, as far
        // as there is room for it.
        const DWORD room = roomForData != nullptr ? roomForData() : kChunkSize;
        const DWORD most = room < kChunkSize ? room : kChunkSize;
        bool filled = true;
        if (most > got) {
            const DWORD more = readInto(io, buffer + got, most - got);
            filled = more == most - got;
            got += more;
        }
        handOver(io, buffer, got);
        // A close that gave up on a slow callback may already have handed the object to a
        // new connection: leave as soon as the count says so.
        if (stopSaid(io))
            return;
        // What was queued fitted: the next one-byte read takes what arrives from now on.
        if (!filled)
            continue;
        readQueued(io);
        if (stopSaid(io))
            return;
    }
}

void SerialPort::lineLost(DWORD error, HANDLE stop)
{
    // The device is gone: nothing more will come on this handle. Keep the reason and
    // sleep until close says stop, rather than spin on a dead line.
    if (onDataNotice)
        onDataNotice(this);  // what came before the end is taken
    if (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        lastError = error;
        if (onLineLost)
            onLineLost(this, error);
    }
    WaitForSingleObject(stop, INFINITE);
}

DWORD SerialPort::readInto(ReaderIo& io, uint8_t* buffer, DWORD room)
{
    COMSTAT status;
    DWORD errors = 0;
    std::memset(&status, 0, sizeof status);
    if (!ClearCommError(io.port, &errors, &status))
        return 0;
    const DWORD queued = status.cbInQue < room ? status.cbInQue : room;
    if (queued == 0)
        return 0;

    DWORD got = 0;
    io.read.Offset = 0;
    io.read.OffsetHigh = 0;
    if (!ReadFile(io.port, buffer, queued, nullptr, &io.read)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            lastError = error;
            clearLineErrors(io.port);
            return 0;
        }
        const HANDLE wakers[2] = {io.stop, io.read.hEvent};
        if (WaitForMultipleObjects(2, wakers, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
            CancelIo(io.port);
            GetOverlappedResult(io.port, &io.read, &got, TRUE);
            return got;
        }
    }
    for (;;) {
        if (GetOverlappedResult(io.port, &io.read, &got, TRUE))
            break;
        const DWORD error = GetLastError();
        if (error != ERROR_IO_INCOMPLETE) {
            lastError = error;
            clearLineErrors(io.port);
            return got;
        }
    }
    // Line errors of this read are cleared by the next one's ClearCommError.
    return got;
}

void SerialPort::readQueued(ReaderIo& io)
{
    // A receive event says "something arrived", not "this much": whatever is still queued
    // after one chunk is taken now, in further chunks, or it would wait for the next byte.
    for (;;) {
        uint8_t buffer[kChunkSize];
        const DWORD room = roomToRead(io, kChunkSize);
        if (room == 0)
            return;
        const DWORD got = readInto(io, buffer, room);
        if (got == 0)
            return;
        handOver(io, buffer, got);
        if (stopSaid(io))
            return;
    }
}

void SerialPort::handOver(ReaderIo& io, const uint8_t* bytes, DWORD count)
{
    if (onData)
        onData(this, bytes, count);
    io.gap.setGap(quietGapMs.load());
    if (io.gap.took(readerTicks()))
        tellNow(io);
}

void SerialPort::tellNow(ReaderIo& io)
{
    io.gap.noticed();
    if (onDataNotice)
        onDataNotice(this);
}

DWORD SerialPort::waitTellingQuiet(ReaderIo& io, HANDLE wakeUp)
{
    const HANDLE wakers[2] = {io.stop, wakeUp};
    for (;;) {
        const uint32_t wait = io.gap.waitMs(readerTicks());
        if (wait == 0) {
            tellNow(io);
            continue;
        }
        const DWORD woke =
            WaitForMultipleObjects(2, wakers, FALSE, wait == QuietGap::kNoWait ? INFINITE : wait);
        if (woke != WAIT_TIMEOUT)
            return woke;
        if (io.gap.due(readerTicks()))
            tellNow(io);
    }
}

bool SerialPort::close()
{
    bool readerStillBusy = false;
    if (readerThread != nullptr) {
        const DWORD start = GetTickCount();
        connectionCount.fetch_add(1);
        SetEvent(stopEvent);
        if (portHandle != INVALID_HANDLE_VALUE)
            SetCommMask(portHandle, 0);
        const DWORD elapsed = GetTickCount() - start;
        const DWORD left = elapsed < kCloseTimeoutMs ? kCloseTimeoutMs - elapsed : 0;
        readerStillBusy = WaitForSingleObject(readerThread, left) != WAIT_OBJECT_0;
        CloseHandle(readerThread);
        readerThread = nullptr;
        readerThreadId = 0;
    }
    if (portHandle == INVALID_HANDLE_VALUE)
        return false;

    PurgeComm(portHandle, kPurgeAll);
    dtrState = FALSE;
    rtsState = FALSE;
    EscapeCommFunction(portHandle, CLRRTS);
    EscapeCommFunction(portHandle, CLRDTR);

    if (readerStillBusy) {
        // The reader is stuck in a callback; it still holds the port and the stop event
        // (its own events it closes itself) and leaves as soon as the callback returns.
        // Leaking the two is the price of never closing a handle under a running thread.
        portHandle = INVALID_HANDLE_VALUE;
        stopEvent = nullptr;
    }
    releaseOpenHandles();

    if (onClosed)
        onClosed(this);
    connected = FALSE;
    return true;
}

DWORD SerialPort::roomToRead(ReaderIo& io, DWORD most)
{
    for (;;) {
        const DWORD room = roomForData != nullptr ? roomForData() : most;
        if (room > 0)
            return room < most ? room : most;
        // The consumer is behind: what arrives meanwhile waits in the port's queue, and the
        // consumer is told to take what it has.
        if (io.gap.waiting())
            tellNow(io);
        if (WaitForSingleObject(io.stop, 5) == WAIT_OBJECT_0)
            return 0;
    }
}
