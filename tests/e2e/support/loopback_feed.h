// A receiver server on loopback that feeds whoever connects: a payload sent at a chosen rate,
// once or over and over. Each new connection starts at the payload's beginning; a dropped
// connection is simply replaced by the next one. Its own thread; nothing outside loopback.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <string>

class LoopbackFeed {
public:
    // `bytesPerSecond` 0: as fast as the program takes the bytes.
    LoopbackFeed(std::string payload, uint32_t bytesPerSecond, bool repeat);
    ~LoopbackFeed();
    LoopbackFeed(const LoopbackFeed&) = delete;
    LoopbackFeed& operator=(const LoopbackFeed&) = delete;

    bool listening() const
    {
        return port_ != 0;
    }
    uint16_t port() const
    {
        return port_;
    }
    // Connections accepted so far.
    uint32_t connections() const
    {
        return connections_.load();
    }
    // Bytes the current connection has taken (0 right after a new one).
    uint64_t sentToCurrent() const
    {
        return sentToCurrent_.load();
    }
    // Ticks of the moment the last payload byte of a one-time feed was sent; 0 before.
    uint64_t finishedAt() const
    {
        return finishedAt_.load();
    }
    // Waits until a connection has taken more than `bytes`, a newer one than `connection`;
    // false at the deadline.
    bool waitForFlow(uint32_t afterConnection, uint64_t bytes, DWORD timeoutMs) const;

private:
    static DWORD WINAPI threadMain(void* self);
    void run();
    bool acceptOne();

    std::string payload_;
    uint32_t bytesPerSecond_;
    bool repeat_;
    SOCKET listener_ = INVALID_SOCKET;
    SOCKET client_ = INVALID_SOCKET;  // the feed's thread only
    uint16_t port_ = 0;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> connections_{0};
    std::atomic<uint64_t> sentToCurrent_{0};
    std::atomic<uint64_t> finishedAt_{0};
};

// `count` epochs of GGA and RMC, numbered from `first` (the time of day counts the seconds).
std::string nmeaEpochs(int first, int count);
