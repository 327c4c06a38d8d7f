// Records what a receiver sends without ever holding up the thread that reads the port.
//
// Threading: record() is called by the port's reader thread only and never blocks or
// allocates: it copies the bytes into a fixed ring and returns. A writer thread of the
// recorder's own takes them from the ring and hands them to the sinks (the files), raw
// bytes first and then the index line that covers them, so an index never names bytes
// that were not written. start(), stop() and the queries belong to the UI thread.
// Everything shared between the threads is an atomic; the ring is single producer, single
// consumer.
//
// The index is sparse: a read starts an index entry only when it came kCaptureIndexSpanMs or
// more after the entry before; the reads between add their bytes to that entry (the format
// gives raw bytes past an entry's offset to it). So the index stays a small part of the raw
// file however short the reads, and a replay gives no byte more than that span early; a
// pause in the line always starts an entry, so the silences replay as they were.
//
// A sink that fails (a full disk) or a writer that falls more than the ring behind (a disk
// too slow for the line) ends the recording: nothing more is written, what was written
// stays a valid recording, and failure() says which it was.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

// Where recorded bytes go. write() returns false when the bytes could not all be stored.
struct CaptureSink {
    void* context = nullptr;
    bool (*write)(void* context, const void* data, size_t length) = nullptr;
};

// The writer's side of a recording, one read at a time: the read's raw bytes (in up to two
// pieces, as they lie in a ring), then the index line when the read starts an entry. Single
// threaded and allocation-free; CaptureRecorder's writer thread drives one.
struct CaptureWriter {
    CaptureSink raw;
    CaptureSink index;
    uint64_t written = 0;  // raw bytes stored, all of them covered by the index
    bool entryWritten = false;
    uint64_t entryMilliseconds = 0;  // the time of the last index entry

    // The index header; false when it cannot be written.
    bool begin();
    // One read of `firstLength` + `secondLength` bytes that arrived `milliseconds` after the
    // start. False when a sink refused: the recording ends there, still valid.
    bool writeRead(const uint8_t* first, size_t firstLength, const uint8_t* second,
                   size_t secondLength, uint64_t milliseconds);
};

enum class CaptureState : int32_t { Idle, Recording, Failed };
enum class CaptureFailure : int32_t {
    None,
    WriteFailed,  // a sink refused bytes: disk full or removed
    Overrun,      // the writer fell a whole ring behind the line
};

constexpr size_t kCaptureRingBytes = size_t{1} << 22;  // minutes of a 115200 line
constexpr size_t kCaptureRingReads = 16384;
constexpr uint64_t kCaptureIndexSpanMs = 50;

class CaptureRecorder {
public:
    CaptureRecorder() = default;
    ~CaptureRecorder();
    CaptureRecorder(const CaptureRecorder&) = delete;
    CaptureRecorder& operator=(const CaptureRecorder&) = delete;

    // Writes the index header and starts the writer. `startMilliseconds` is the clock
    // reading that index times count from. False (and Failed) when the header can't be
    // written or a recording is already running.
    bool start(const CaptureSink& raw, const CaptureSink& index, uint64_t startMilliseconds);

    // Reader thread: one read of `length` bytes that arrived at `milliseconds`.
    void record(const uint8_t* data, size_t length, uint64_t milliseconds);

    // Writes what is still queued (unless the recording failed) and ends the writer.
    // Safe to call when idle and twice.
    void stop();

    CaptureState state() const
    {
        return state_.load(std::memory_order_acquire);
    }
    CaptureFailure failure() const
    {
        return failure_.load(std::memory_order_acquire);
    }
    uint64_t bytesWritten() const
    {
        return bytesWritten_.load(std::memory_order_acquire);
    }

private:
    struct ReadRecord {
        uint64_t length;
        uint64_t milliseconds;
    };

    void writerLoop();
    bool drain();
    void fail(CaptureFailure failure);

    uint64_t startMilliseconds_ = 0;
    std::thread writer_;

    // Written by the UI thread before the writer starts and after it ends.
    std::atomic<CaptureState> state_{CaptureState::Idle};
    std::atomic<CaptureFailure> failure_{CaptureFailure::None};
    std::atomic<bool> stopRequested_{false};

    // Producer (reader thread) writes the heads, the consumer (writer thread) the tails.
    std::atomic<uint64_t> byteHead_{0};
    std::atomic<uint64_t> byteTail_{0};
    std::atomic<uint64_t> readHead_{0};
    std::atomic<uint64_t> readTail_{0};
    std::atomic<bool> overrun_{false};  // set by the producer, read by the writer

    // Written by the writer thread.
    std::atomic<uint64_t> bytesWritten_{0};
    CaptureWriter files_;  // the writer thread's own once started (the UI thread's before)

    uint8_t bytes_[kCaptureRingBytes];
    ReadRecord reads_[kCaptureRingReads];
};
