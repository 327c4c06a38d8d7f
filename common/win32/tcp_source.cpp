#include "tcp_source.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <cwchar>

#include "quiet_gap.h"
#include "thread_join.h"

namespace {

constexpr DWORD kConnectTimeoutMs = 5000;
constexpr DWORD kReadPollMs = 100;  // how quickly a stop is noticed while reading

TcpFailure failureOf(int error)
{
    switch (error) {
    case WSAECONNREFUSED:
        return TcpFailure::Refused;
    case WSAETIMEDOUT:
        return TcpFailure::TimedOut;
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
    case WSAENETDOWN:
        return TcpFailure::Unreachable;
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA:
        return TcpFailure::NoSuchHost;
    default:
        return TcpFailure::Other;
    }
}

// The words for a failed connect: "Cannot connect to host:5000 (connection refused)".
void describeFailure(int error, const wchar_t* where, wchar_t* text, int capacity)
{
    const TcpFailure failure = failureOf(error);
    if (failure == TcpFailure::Other)
        swprintf(text, capacity, L"Cannot connect to %ls (network error %d)", where, error);
    else
        swprintf(text, capacity, L"Cannot connect to %ls (%ls)", where, tcpFailureWords(failure));
}

}  // namespace

const wchar_t* tcpFailureWords(TcpFailure failure)
{
    switch (failure) {
    case TcpFailure::None:
        return L"";
    case TcpFailure::Refused:
        return L"connection refused";
    case TcpFailure::NoSuchHost:
        return L"no such host";
    case TcpFailure::TimedOut:
        return L"timed out";
    case TcpFailure::Unreachable:
        return L"network unreachable";
    case TcpFailure::Closed:
        return L"closed by the receiver";
    case TcpFailure::Other:
        break;
    }
    return L"network error";
}

TcpSource::TcpSource()
{
    InitializeCriticalSection(&lock_);
}

TcpSource::~TcpSource()
{
    stop();
    if (winsockStarted_)
        WSACleanup();
    DeleteCriticalSection(&lock_);
}

bool TcpSource::start(const wchar_t* host, uint16_t port, const ReceiverSourceCallbacks& callbacks)
{
    stop();
    if (thread_ != nullptr)
        return false;  // the last thread never ended: it still uses this object
    if (host == nullptr || host[0] == L'\0' || wcslen(host) >= sizeof host_ / sizeof host_[0] ||
        port == 0)
        return false;
    if (!winsockStarted_) {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
            return false;
        winsockStarted_ = true;
    }
    wcscpy(host_, host);
    port_ = port;
    callbacks_ = callbacks;
    connections_ = 0;
    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stopEvent_ == nullptr)
        return false;
    setStatus(TcpSourceState::Connecting, L"");
    thread_ = CreateThread(nullptr, 0, &TcpSource::threadMain, this, 0, nullptr);
    if (thread_ == nullptr) {
        CloseHandle(stopEvent_);
        stopEvent_ = nullptr;
        state_ = TcpSourceState::Idle;
        return false;
    }
    return true;
}

void TcpSource::stop()
{
    if (thread_ == nullptr)
        return;
    SetEvent(stopEvent_);
    EnterCriticalSection(&lock_);
    if (socket_ != INVALID_SOCKET)
        shutdown(socket_, SD_BOTH);  // wakes a blocked connect or read
    LeaveCriticalSection(&lock_);
    // Bounded, and carrying out what the thread may be sending to this thread's windows.
    if (!joinThreadPumpingSent(thread_, kSourceJoinLimitMs))
        return;  // stuck in a handler: its thread and stop event stay as they are
    CloseHandle(thread_);
    thread_ = nullptr;
    CloseHandle(stopEvent_);
    stopEvent_ = nullptr;
    state_ = TcpSourceState::Idle;
}

DWORD TcpSource::write(const uint8_t* bytes, DWORD count)
{
    EnterCriticalSection(&lock_);
    DWORD sent = 0;
    if (socket_ != INVALID_SOCKET && state_.load() == TcpSourceState::Connected) {
        while (sent < count) {
            const int n = send(socket_, reinterpret_cast<const char*>(bytes) + sent,
                               static_cast<int>(count - sent), 0);
            if (n <= 0)
                break;
            sent += static_cast<DWORD>(n);
        }
    }
    LeaveCriticalSection(&lock_);
    return sent;
}

void TcpSource::status(wchar_t* text, int capacity) const
{
    EnterCriticalSection(&lock_);
    wcsncpy(text, status_, capacity - 1);
    text[capacity - 1] = L'\0';
    LeaveCriticalSection(&lock_);
}

void TcpSource::setStatus(TcpSourceState state, const wchar_t* text)
{
    EnterCriticalSection(&lock_);
    wcsncpy(status_, text, kSourceStatusLength - 1);
    status_[kSourceStatusLength - 1] = L'\0';
    state_ = state;
    LeaveCriticalSection(&lock_);
    if (callbacks_.onStatus != nullptr)
        callbacks_.onStatus(callbacks_.context);
}

bool TcpSource::waitOrStop(DWORD milliseconds)
{
    return WaitForSingleObject(stopEvent_, milliseconds) == WAIT_OBJECT_0;
}

DWORD WINAPI TcpSource::threadMain(void* self)
{
    static_cast<TcpSource*>(self)->run();
    return 0;
}

void TcpSource::run()
{
    reconnectBackoffInit(&backoff_, firstRetryMs, longestRetryMs, steadyDataMs, steadyDataBytes);
    wchar_t where[300];
    swprintf(where, 300, L"%ls:%u", host_, static_cast<unsigned>(port_));
    for (;;) {
        setStatus(TcpSourceState::Connecting, where);
        wchar_t failure[kSourceStatusLength];
        if (connectOnce(failure, kSourceStatusLength)) {
            ++connections_;
            failure_.store(TcpFailure::None);
            reconnectBackoffConnected(&backoff_);
            wchar_t text[kSourceStatusLength];
            swprintf(text, kSourceStatusLength, L"Connected to %ls", where);
            setStatus(TcpSourceState::Connected, text);
            readUntilClosed();
            EnterCriticalSection(&lock_);
            closesocket(socket_);
            socket_ = INVALID_SOCKET;
            LeaveCriticalSection(&lock_);
            failure_.store(TcpFailure::Closed);
            swprintf(failure, kSourceStatusLength, L"%ls closed the connection", where);
        }
        if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0)
            return;
        const DWORD retryMs = reconnectBackoffDisconnected(&backoff_);
        retryWaitMs_ = retryMs;
        wchar_t text[kSourceStatusLength];
        swprintf(text, kSourceStatusLength, L"%ls; retrying in %lu s", failure,
                 static_cast<unsigned long>((retryMs + 999) / 1000));
        setStatus(TcpSourceState::WaitingToRetry, text);
        if (waitOrStop(retryMs))
            return;
    }
}

// Resolves the host and tries each of its addresses in turn, each with a bounded wait.
bool TcpSource::connectOnce(wchar_t* failure, int capacity)
{
    wchar_t where[300];
    swprintf(where, 300, L"%ls:%u", host_, static_cast<unsigned>(port_));
    wchar_t service[8];
    swprintf(service, 8, L"%u", static_cast<unsigned>(port_));
    ADDRINFOW hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* addresses = nullptr;
    if (GetAddrInfoW(host_, service, &hints, &addresses) != 0 || addresses == nullptr) {
        failure_.store(TcpFailure::NoSuchHost);
        describeFailure(WSAHOST_NOT_FOUND, where, failure, capacity);
        return false;
    }
    int lastError = WSAETIMEDOUT;
    bool connected = false;
    for (ADDRINFOW* a = addresses; a != nullptr && !connected; a = a->ai_next) {
        SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET)
            continue;
        EnterCriticalSection(&lock_);
        socket_ = s;
        LeaveCriticalSection(&lock_);
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
            connected = true;
        } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
            // Wait for the outcome in short steps so that a stop is noticed.
            for (DWORD waited = 0; waited < kConnectTimeoutMs && !connected;
                 waited += kReadPollMs) {
                if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0)
                    break;
                fd_set writable, failed;
                FD_ZERO(&writable);
                FD_ZERO(&failed);
                FD_SET(s, &writable);
                FD_SET(s, &failed);
                timeval step = {0, static_cast<long>(kReadPollMs * 1000)};
                if (select(0, nullptr, &writable, &failed, &step) > 0) {
                    if (FD_ISSET(s, &writable)) {
                        connected = true;
                    } else {
                        int error = 0;
                        int length = sizeof error;
                        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                                   &length);
                        lastError = error != 0 ? error : WSAECONNREFUSED;
                        break;
                    }
                }
            }
        } else {
            lastError = WSAGetLastError();
        }
        if (!connected) {
            EnterCriticalSection(&lock_);
            closesocket(s);
            socket_ = INVALID_SOCKET;
            LeaveCriticalSection(&lock_);
        }
    }
    FreeAddrInfoW(addresses);
    if (!connected) {
        failure_.store(failureOf(lastError));
        describeFailure(lastError, where, failure, capacity);
    }
    return connected;
}

void TcpSource::readUntilClosed()
{
    uint8_t chunk[kSourceChunkSize];
    // A network receiver's sentences come in many small segments, like a serial line's reads:
    // the window hears of them once the connection pauses.
    QuietGap gap;
    // The gap is measured against the socket's real waits, so on the system's own precise
    // ticks (GetTickCount steps by 10-16 ms on Windows, too coarse for a gap of a few ms).
    const auto preciseTicks = [] {
        return static_cast<uint32_t>(systemClock().ticksUs() / 1000);
    };
    const auto tellQuiet = [&] {
        gap.noticed();
        if (callbacks_.onQuiet != nullptr)
            callbacks_.onQuiet(callbacks_.context);
    };
    for (;;) {
        if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0)
            break;
        const uint32_t wait = gap.waitMs(preciseTicks());
        if (wait == 0) {
            tellQuiet();
            continue;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        const DWORD stepMs = wait < kReadPollMs ? wait : kReadPollMs;
        timeval step = {0, static_cast<long>(stepMs * 1000)};
        const int ready = select(0, &readable, nullptr, nullptr, &step);
        if (ready < 0)
            break;
        if (ready == 0) {
            if (gap.due(preciseTicks()))
                tellQuiet();
            continue;
        }
        const int n = recv(socket_, reinterpret_cast<char*>(chunk), sizeof chunk, 0);
        if (n <= 0) {
            if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                continue;
            break;
        }
        reconnectBackoffData(&backoff_, clock->ticks32(), static_cast<uint32_t>(n));
        if (callbacks_.onData != nullptr)
            callbacks_.onData(callbacks_.context, chunk, static_cast<DWORD>(n));
        if (gap.took(preciseTicks()))
            tellQuiet();
    }
    if (gap.waiting())
        tellQuiet();  // what came before the end is taken
}
