// The desktop program's connection to the receiver: one SerialPort opens a COM port with
// overlapped I/O, runs a reader thread that hands every received chunk to onData, writes
// commands, closes, and keeps the table of ports found on the machine.
//
// Threads: the UI thread calls open, close, write, the settings operations and
// enumeratePorts. While the port is open one reader thread runs: it waits on the port's
// receive event (or, where the driver has no comm events, on a one-byte read) and on the
// stop event, and calls onData / onTxEmpty. It hands every chunk to onData as it reads it,
// and calls onDataNotice once the line has gone quiet after them (or every 16 ms of an
// unbroken stream): the window is woken per delivery, not per read. Close signals the stop event and joins the
// thread before it closes any handle the thread uses; nothing is ever terminated.
#pragma once

#include "port_table.h"
#include "quiet_gap.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

constexpr DWORD kPortNameLength = 10;  // wide characters, NUL included ("COM256" fits)

// Flow-control choices of PortSettings::flowControl.
constexpr DWORD kFlowNone = 0;
constexpr DWORD kFlowDtrRts = 1;    // DTR and RTS asserted
constexpr DWORD kFlowHardware = 2;  // CTS/RTS/DTR handshake

struct PortSettings {
    wchar_t portName[kPortNameLength];  // "COM1"
    DWORD baudRate;
    DWORD byteSize;
    DWORD parity;       // NOPARITY, ODDPARITY, ...
    DWORD stopBits;     // ONESTOPBIT, ...
    DWORD flowControl;  // kFlowNone, kFlowDtrRts, kFlowHardware
    BOOL xonXoff;       // software flow control both ways
};

class SerialPort {
public:
    using TxEmptyCallback = void (*)(SerialPort* port);
    using DataCallback = void (*)(SerialPort* port, const uint8_t* bytes, DWORD count);
    using OpenedCallback = void (*)(SerialPort* port);
    using ClosedCallback = void (*)(SerialPort* port);
    // The line is gone (a read or wait failed for good): `error` is the failing call's code.
    using LineLostCallback = void (*)(SerialPort* port, DWORD error);
    // How many bytes onData can take now (the room left in the consumer's buffer).
    using RoomCallback = DWORD (*)();
    using NoticeCallback = void (*)(SerialPort* port);
    // The reader's millisecond ticks (tests put their own in).
    using TicksCallback = uint32_t (*)();
    static uint32_t preciseTicks();

    static constexpr DWORD kChunkSize = 4096;       // most bytes per read / per write call
    static constexpr DWORD kCloseTimeoutMs = 2000;  // close waits this long for the reader

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // UI thread.
    bool open(const PortSettings& settings);
    bool close();                                    // false when the port was not open
    DWORD write(const uint8_t* bytes, DWORD count);  // bytes written
    bool applySettings(const PortSettings& settings);
    bool configure();
    bool setTimeouts(DWORD readIntervalTimeout, DWORD readTotalTimeoutMultiplier,
                     DWORD readTotalTimeoutConstant, DWORD writeTotalTimeoutMultiplier,
                     DWORD writeTotalTimeoutConstant);
    // Rebuilds portTable and portCount; returns portCount.
    DWORD enumeratePorts();

    // What the UI thread's calls left behind, for that thread (and tests) to read.
    bool isOpen() const
    {
        return connected != FALSE;  // connected and the reader thread runs
    }
    HANDLE handle() const
    {
        return portHandle;
    }
    const DCB& lineState() const
    {
        return lineSettings;
    }
    BOOL dtrAsserted() const
    {
        return dtrState;
    }
    BOOL rtsAsserted() const
    {
        return rtsState;
    }
    const COMMTIMEOUTS& commTimeouts() const
    {
        return timeouts;
    }
    DWORD watchedEvents() const
    {
        return eventMask;
    }
    HANDLE readerThreadHandle() const
    {
        return readerThread;
    }
    DWORD readerId() const
    {
        return readerThreadId;
    }

    // Written by the UI thread (open, write, the settings calls) and by the reader thread
    // (a lost line, a failed read); read by anyone. The last failing call's error code.
    std::atomic<DWORD> lastError{0};

    // Written by enumeratePorts only (UI thread); read by the port dialog on that thread.
    PortTableEntry portTable[kPortTableSize];
    uint32_t portCount = 0;

    // Assigned by the application before open and left alone while the port is open: the
    // reader thread reads them. onData and onTxEmpty run on the reader thread, onOpened and
    // onClosed on the UI thread.
    TxEmptyCallback onTxEmpty = nullptr;
    DataCallback onData = nullptr;
    // Null: onData takes any chunk. Otherwise the reader reads no more than this says and
    // leaves the rest queued in the port, so a consumer that is behind loses nothing.
    RoomCallback roomForData = nullptr;
    // The bytes onData took since the last notice are all there is for now: the line went
    // quiet for a few character times, or ran on for 16 ms, or the consumer has no room
    // left. The one call that should wake the consumer's thread (reader thread).
    NoticeCallback onDataNotice = nullptr;
    TicksCallback readerTicks = preciseTicks;
    OpenedCallback onOpened = nullptr;
    ClosedCallback onClosed = nullptr;
    // Runs on the reader thread, once per connection, when the line is lost; close is still
    // the UI thread's to make.
    LineLostCallback onLineLost = nullptr;

private:
    // Everything the reader thread uses, owned by that thread alone: the handles are copies
    // open hands over at the thread's start, the events and the OVERLAPPED are its own, made
    // and closed by the thread. So close never touches a request that may still be pending.
    struct ReaderIo {
        HANDLE port;
        HANDLE stop;
        uint32_t connection;  // stopped once connectionCount moves past it
        HANDLE commEvent;     // WaitCommEvent completion
        OVERLAPPED read;      // every ReadFile of the reader
        COMMTIMEOUTS timeouts;
        QuietGap gap;  // when onDataNotice is due
    };
    struct ReaderStart {
        HANDLE port;
        HANDLE stop;
        uint32_t connection;
        COMMTIMEOUTS timeouts;
    };

    static DWORD WINAPI readerRoutine(LPVOID self);
    void readerLoop(ReaderIo& io);
    bool waitForCommEvents(ReaderIo& io);
    void waitForBytes(ReaderIo& io);
    void lineLost(DWORD error, HANDLE stop);
    // onData, then onDataNotice when the gap rule says the stream has run long enough.
    void handOver(ReaderIo& io, const uint8_t* bytes, DWORD count);
    // Waits on {stop, wakeUp} like WaitForMultipleObjects, telling onDataNotice when the line
    // goes quiet meanwhile.
    DWORD waitTellingQuiet(ReaderIo& io, HANDLE wakeUp);
    void tellNow(ReaderIo& io);
    DWORD readInto(ReaderIo& io, uint8_t* buffer, DWORD room);
    void readQueued(ReaderIo& io);
    // The bytes onData may be handed now, at most `most`; waits (on the stop event, in
    // short steps) while there is no room. 0 only when stop was signalled.
    DWORD roomToRead(ReaderIo& io, DWORD most);
    void releaseOpenHandles();
    // The reader's check between its calls: close (or a later open) moved the count on. No
    // call to the system, unlike a look at the stop event.
    bool stopSaid(const ReaderIo& io) const
    {
        return connectionCount.load() != io.connection;
    }

    // UI thread only: written by open, close and the settings calls.
    HANDLE portHandle = INVALID_HANDLE_VALUE;
    DCB lineSettings;  // persists across opens
    BOOL dtrState = FALSE;
    BOOL rtsState = FALSE;
    COMMTIMEOUTS timeouts;  // applied at open; the reader gets a copy
    DWORD eventMask = EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_CTS | EV_DSR | EV_BREAK;  // 0x5F
    BOOL connected = FALSE;
    OVERLAPPED writeRequest;  // write only

    // UI thread only. Made by open; the stop event is set by close, and it and the thread
    // handle are closed by close once the reader thread has ended (left open when it has not).
    HANDLE readerThread = nullptr;
    DWORD readerThreadId = 0;
    HANDLE stopEvent = nullptr;

    // Moved on by open and by close (UI thread); the reader compares it with its own copy.
    std::atomic<uint32_t> connectionCount{0};
    // The quiet gap for the line's rate: written by applySettings, read by the reader.
    std::atomic<uint32_t> quietGapMs{QuietGap::kLongestGapMs};

    // Written by open just before it starts the reader, which copies it as its first act
    // (thread creation orders the two); never read again, so a later open may reuse it.
    ReaderStart readerStart{};
};
