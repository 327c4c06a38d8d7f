// The desktop program's connection to the receiver: one SerialPort opens a COM port with
// overlapped I/O, runs a reader thread that hands every received chunk to onData, writes
// commands, closes, and keeps the table of ports found on the machine.
//
// Threads: the UI thread calls open, close, write, the settings operations and
// enumeratePorts. While the port is open one reader thread runs: it waits on the port's
// receive event (or, where the driver has no comm events, on a one-byte read) and on the
// stop event, and calls onData / onTxEmpty. Close signals the stop event and joins the
// thread before it closes any handle the thread uses; nothing is ever terminated.
#pragma once

#include "port_table.h"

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

    static constexpr DWORD kChunkSize = 4096;       // most bytes per read / per write call
    static constexpr DWORD kCloseTimeoutMs = 2000;  // close waits this long for the reader

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool open(const PortSettings& settings);
    bool close();                                    // false when the port was not open
    DWORD write(const uint8_t* bytes, DWORD count);  // bytes written
    bool applySettings(const PortSettings& settings);
    bool configure();
    bool setTimeouts(DWORD readIntervalTimeout, DWORD readTotalTimeoutMultiplier,
                     DWORD readTotalTimeoutConstant, DWORD writeTotalTimeoutMultiplier,
                     DWORD writeTotalTimeoutConstant);
    void readAvailable();  // reader thread only

    // Rebuilds portTable and portCount; returns portCount. UI thread.
    DWORD enumeratePorts();

    // Written by open/close (UI thread); the reader thread uses its own copy of the handle.
    HANDLE portHandle = INVALID_HANDLE_VALUE;
    DCB lineSettings;  // persists across opens
    BOOL dtrState = FALSE;
    BOOL rtsState = FALSE;
    COMMTIMEOUTS timeouts;  // applied at open
    DWORD readerThreadId = 0;
    HANDLE readerThread = nullptr;
    OVERLAPPED readRequest;                    // reader thread only (between open and close)
    OVERLAPPED writeRequest;                   // write only (UI thread)
    PortTableEntry portTable[kPortTableSize];  // enumeratePorts only; read by the setup dialog
    uint32_t portCount = 0;
    std::atomic<DWORD> lastError{0};  // stored by both threads
    DWORD eventMask = EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_CTS | EV_DSR | EV_BREAK;  // 0x5F
    BOOL isOpen = FALSE;  // connected and the reader thread runs

    // Assigned by the application before open; onData and onTxEmpty run on the reader thread.
    TxEmptyCallback onTxEmpty = nullptr;
    DataCallback onData = nullptr;
    OpenedCallback onOpened = nullptr;
    ClosedCallback onClosed = nullptr;

private:
    static DWORD WINAPI readerRoutine(LPVOID self);
    void readerLoop(HANDLE port, HANDLE commEvent, HANDLE stop);
    bool waitForCommEvents(HANDLE port, HANDLE commEvent, HANDLE stop);
    void waitForBytes(HANDLE port, HANDLE stop);
    void lineLost(DWORD error, HANDLE stop);
    DWORD readInto(HANDLE port, HANDLE stop, uint8_t* buffer, DWORD room);
    void readQueued(HANDLE port, HANDLE stop);
    void releaseOpenHandles();

    // Made by open, closed by close once the reader thread has ended.
    HANDLE stopEvent = nullptr;  // set by close: the reader loop ends
    HANDLE commEvent = nullptr;  // the reader's WaitCommEvent completion
};
