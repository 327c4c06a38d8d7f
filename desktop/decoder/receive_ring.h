// The only structure the serial reader thread and the UI thread share.
//
// Threading: exactly one producer (the reader thread, through put) and one consumer (the
// UI thread, through take and isEmpty). writeIndex is written only by the producer,
// readIndex only by the consumer. A byte is stored before the release store of the write
// index that covers it, and read before the release store of the read index that passes
// it; the acquire loads on the other side make those bytes visible. No lock is needed.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

constexpr uint32_t kReceiveRingSize = 2048;

struct ReceiveRing {
    std::atomic<uint32_t> readIndex{0};   // written by the consumer only
    std::atomic<uint32_t> writeIndex{0};  // written by the producer only
    uint8_t data[kReceiveRingSize] = {};

    // One slot always stays free so that full and empty can be told apart: at most
    // kReceiveRingSize - 1 bytes are held.
    bool isEmpty() const
    {
        return readIndex.load(std::memory_order_relaxed) ==
               writeIndex.load(std::memory_order_acquire);
    }

    // Consumer side: bytes held now (the producer may add more at any moment).
    uint32_t size() const
    {
        const uint32_t read = readIndex.load(std::memory_order_relaxed);
        const uint32_t write = writeIndex.load(std::memory_order_acquire);
        return (write + kReceiveRingSize - read) % kReceiveRingSize;
    }

    // Producer side. False when the ring is full; the byte is not stored.
    bool put(uint8_t byte)
    {
        const uint32_t write = writeIndex.load(std::memory_order_relaxed);
        const uint32_t next = (write + 1) % kReceiveRingSize;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        data[write] = byte;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Producer side: stores as much of `bytes` as fits, in order, and returns how many
    // that was. The bytes are copied before the one release store that publishes them.
    uint32_t put(const uint8_t* bytes, uint32_t count)
    {
        const uint32_t write = writeIndex.load(std::memory_order_relaxed);
        const uint32_t read = readIndex.load(std::memory_order_acquire);
        const uint32_t room = (read + kReceiveRingSize - write - 1) % kReceiveRingSize;
        const uint32_t n = count < room ? count : room;
        if (n == 0)
            return 0;
        const uint32_t first = n < kReceiveRingSize - write ? n : kReceiveRingSize - write;
        std::memcpy(data + write, bytes, first);
        std::memcpy(data, bytes + first, n - first);
        writeIndex.store((write + n) % kReceiveRingSize, std::memory_order_release);
        return n;
    }

    // Consumer side: the bytes held that lie in one piece from the read index (the rest
    // follows from the start of the array once these are consumed).
    const uint8_t* peek(uint32_t& length) const
    {
        const uint32_t read = readIndex.load(std::memory_order_relaxed);
        const uint32_t write = writeIndex.load(std::memory_order_acquire);
        length = write >= read ? write - read : kReceiveRingSize - read;
        return data + read;
    }

    // Consumer side: releases `count` bytes of what peek() gave.
    void consume(uint32_t count)
    {
        const uint32_t read = readIndex.load(std::memory_order_relaxed);
        readIndex.store((read + count) % kReceiveRingSize, std::memory_order_release);
    }

    // Consumer side. 0 when the ring is empty.
    uint8_t take()
    {
        const uint32_t read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire))
            return 0;
        const uint8_t byte = data[read];
        readIndex.store((read + 1) % kReceiveRingSize, std::memory_order_release);
        return byte;
    }
};
