// Holds bytes waiting for the line and lets them out at the line rate: ten bit times per
// byte, as an 8N1 UART sends them. Platform-free: the caller passes the clock.
#pragma once

#include <cstddef>
#include <cstdint>

class LinePacer {
public:
    static constexpr size_t kCapacity = 16384;

    // Queues bytes behind those still waiting; false (and nothing queued) if they do not fit.
    bool push(const uint8_t* data, size_t length, int64_t nowNs);

    // Copies to out the bytes whose time has come at nowNs at `baud`; returns the count.
    size_t take(int64_t nowNs, uint32_t baud, uint8_t* out, size_t capacity);

    size_t pending() const
    {
        return count_;
    }
    void clear()
    {
        head_ = count_ = 0;
    }

private:
    uint8_t queue_[kCapacity] = {};
    size_t head_ = 0;
    size_t count_ = 0;
    int64_t nextByteNs_ = 0;  // when the first waiting byte may leave
};
