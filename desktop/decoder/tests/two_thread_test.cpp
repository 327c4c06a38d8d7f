// The serial reader thread feeds while the UI thread polls, with no lock between them.
// Run natively with -DPELORIN_SANITIZE=thread to have ThreadSanitizer watch the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "hook_recorder.h"
#include "nmea_decoder.h"

namespace {

std::string numberedLines(int count)
{
    std::string stream;
    for (int i = 0; i < count; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "$PTEST,%06d,%.*s\r\n", i, i % 60,
                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        stream += line;
    }
    return stream;
}

std::string received;

// Every byte fed arrives once and in order: the lines the poll hands out, joined, are the
// stream that was fed.
TEST(TwoThreadTest, EveryByteArrivesOnceInOrder)
{
    const std::string stream = numberedLines(6000);
    NmeaDecoder decoder;
    decoder.logBadChecksum = true;
    received.clear();
    received.reserve(stream.size());
    decoder.onSentence = [](const char* line) {
        received += line;
    };

    std::atomic<bool> fedAll{false};
    std::atomic<bool> feedFailed{false};
    std::thread reader([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<size_t> chunkSize(1, 300);
        size_t at = 0;
        while (at < stream.size()) {
            // A real port would drop what does not fit; here the reader waits for room so
            // that every byte must come through.
            const uint32_t read = decoder.ReceiveRing.readIndex.load(std::memory_order_acquire);
            const uint32_t write = decoder.ReceiveRing.writeIndex.load(std::memory_order_relaxed);
            const size_t room = (read + kReceiveRingSize - write - 1) % kReceiveRingSize;
            const size_t size = std::min({chunkSize(random), room, stream.size() - at});
            if (size == 0) {
                std::this_thread::yield();
                continue;
            }
            if (!decoder.feed(reinterpret_cast<const uint8_t*>(stream.data() + at),
                              static_cast<uint32_t>(size)))
                feedFailed = true;
            at += size;
        }
        fedAll = true;
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received.size() < stream.size() && std::chrono::steady_clock::now() < deadline) {
        if (!decoder.poll())
            std::this_thread::yield();
    }
    reader.join();
    decoder.poll();

    EXPECT_TRUE(fedAll);
    EXPECT_FALSE(feedFailed) << "feed refused bytes although there was room";
    EXPECT_EQ(received.size(), stream.size());
    EXPECT_TRUE(received == stream) << "bytes lost, repeated or out of order";
}

}  // namespace
