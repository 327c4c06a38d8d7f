// The device side of a virtual COM port playing an NMEA receiver from a thread of its own:
// a paced stream (a few batches of sentences a second) or a flood (as fast as the line takes
// it). Each batch carries its own UTC time, so a test can tell fresh sentences from old ones.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "virtual_receiver.h"

// One batch: GGA (fix), GSA, three GSV, RMC, VTG, with the time hhmmss of `second`.
std::string nmeaBatch(unsigned second);
// The GGA time field of a batch ("123456.00").
std::string batchTime(unsigned second);

class ReceiverStream {
public:
    // pauseMs 0 floods; otherwise one batch every pauseMs. A flood with bytesPerSecond set
    // keeps to that rate (a fast line), without it it runs as fast as the line takes bytes.
    ReceiverStream(VirtualReceiver& device, unsigned pauseMs, unsigned firstSecond = 100000,
                   unsigned bytesPerSecond = 0);
    ~ReceiverStream();
    ReceiverStream(const ReceiverStream&) = delete;
    ReceiverStream& operator=(const ReceiverStream&) = delete;

    void stop();
    unsigned long long bytesSent() const
    {
        return bytes_.load();
    }
    unsigned lastSecond() const
    {
        return second_.load();
    }
    // The second of the newest batch sent whole (firstSecond before the first one).
    unsigned lastSentSecond() const
    {
        return sent_.load();
    }

private:
    bool sendBlock(const std::string& block);

    VirtualReceiver& device_;
    unsigned pauseMs_;
    unsigned bytesPerSecond_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> second_;
    std::atomic<unsigned> sent_;
    std::atomic<unsigned long long> bytes_{0};
    std::thread thread_;
};
