// Receiver bytes from a TCP server: a serial-to-network bridge, a phone or a board forwarding
// NMEA, a receiver server's raw port. Commands go back over the same connection.
//
// Threads: start, stop, write and the queries belong to the UI thread. One network thread
// runs between start and stop: it resolves the host, connects, reads and hands every chunk
// to onData, and when the connection drops it waits (1, 2, 4 ... up to 30 s) and connects
// again. The wait starts again from 1 s only after a connection on which data flowed for a
// while, so a server that accepts and closes at once is not hammered. Only the socket handle
// and the status are shared, under `lock_`; what it buffers is one chunk.
#pragma once

#include <winsock2.h>

#include "receiver_source.h"
#include "reconnect_backoff.h"
#include "system_clock.h"

#include <atomic>

enum class TcpSourceState : int32_t {
    Idle,
    Connecting,
    Connected,
    WaitingToRetry,  // the connection failed or dropped; the next attempt is scheduled
};

// Why the last attempt failed or the connection ended.
enum class TcpFailure : int32_t {
    None,
    Refused,      // nothing listens at that port
    NoSuchHost,   // the name resolves to no address
    TimedOut,     // no answer within the connect wait
    Unreachable,  // no route to the host or its network
    Closed,       // the server closed a connection that was made
    Other,
};

// The failure in a few words: "connection refused", "no such host", "timed out", ...
const wchar_t* tcpFailureWords(TcpFailure failure);

class TcpSource {
public:
    TcpSource();
    ~TcpSource();
    TcpSource(const TcpSource&) = delete;
    TcpSource& operator=(const TcpSource&) = delete;

    // Starts connecting to host:port (a name or an address). False only when the host text
    // is empty or too long or the thread can't start; connection failures show in status().
    bool start(const wchar_t* host, uint16_t port, const ReceiverSourceCallbacks& callbacks);
    // Closes the connection and ends the thread; safe when idle and twice. Waits at most
    // kSourceJoinLimitMs, carrying out the messages sent to this thread meanwhile; a thread
    // still running then (stuck in a callback) is left, and start fails until it ends.
    void stop();
    // Sends a command; returns the bytes sent (0 when not connected).
    DWORD write(const uint8_t* bytes, DWORD count);

    TcpSourceState state() const
    {
        return state_.load();
    }
    // Words for the user, e.g. "Connected to 127.0.0.1:5000", "Cannot connect to
    // host:5000 (connection refused); retrying in 4 s".
    void status(wchar_t* text, int capacity) const;
    // Why the last attempt failed (None while connected or before the first attempt ends).
    TcpFailure failure() const
    {
        return failure_.load();
    }
    // Connections made since start (a reconnect counts).
    uint32_t connectionCount() const
    {
        return connections_.load();
    }

    // Retry waits, for tests: the first and the longest.
    DWORD firstRetryMs = 1000;
    DWORD longestRetryMs = 30000;
    // A connection whose data flowed this long, or brought this many bytes, was a working
    // one: the wait after it is the first again.
    DWORD steadyDataMs = 5000;
    DWORD steadyDataBytes = 16384;
    // While idle: the clock that times how long a connection's data flowed.
    const ProgramTime* clock = &systemClock();
    // The wait before the attempt now scheduled (or the last one).
    DWORD retryWaitMs() const
    {
        return retryWaitMs_.load();
    }

private:
    static DWORD WINAPI threadMain(void* self);
    void run();
    bool connectOnce(wchar_t* failure, int capacity);
    void readUntilClosed();
    void setStatus(TcpSourceState state, const wchar_t* text);
    bool waitOrStop(DWORD milliseconds);

    std::atomic<TcpFailure> failure_{TcpFailure::None};
    wchar_t host_[256] = {};
    uint16_t port_ = 0;
    ReceiverSourceCallbacks callbacks_;
    HANDLE thread_ = nullptr;
    HANDLE stopEvent_ = nullptr;
    mutable CRITICAL_SECTION lock_;
    SOCKET socket_ = INVALID_SOCKET;            // under lock_: written by the network thread
    wchar_t status_[kSourceStatusLength] = {};  // under lock_
    std::atomic<TcpSourceState> state_{TcpSourceState::Idle};
    std::atomic<uint32_t> connections_{0};
    std::atomic<DWORD> retryWaitMs_{0};
    ReconnectBackoff backoff_ = {};  // the network thread's
    bool winsockStarted_ = false;
};
