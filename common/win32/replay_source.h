// Receiver bytes from a recording: a NAME.raw with its NAME.idx plays each read at the time
// it arrived; any other capture (raw NMEA or SiRF without an index) is paced as a serial line
// at a chosen baud rate. Play, pause, speed (x1 ... x10 or as fast as the program takes the
// bytes) and a position to seek to.
//
// Threads: open, play, pause, setSpeed, seek, close and the queries belong to the UI thread.
// While playing, one replay thread delivers the due bytes through onData every few
// milliseconds; the controls are atomics it reads on each step. The files stay open and are
// read as the replay goes (a window of bytes and of index entries, see
// capture_index_reader.h), so a replay's memory is the same for any size of recording.
#pragma once

#include "receiver_source.h"

#include <atomic>
#include <cstdint>
#include <memory>

#include "capture_index_reader.h"
#include "replay_pacer.h"
#include "replay_timeline.h"
#include "system_clock.h"

enum class ReplayState : int32_t { Closed, Paused, Playing, Finished };

class ReplaySource {
public:
    ReplaySource() = default;
    ~ReplaySource();
    ReplaySource(const ReplaySource&) = delete;
    ReplaySource& operator=(const ReplaySource&) = delete;

    // Reads the file (and NAME.idx beside a NAME.raw, when there is one). `bareBaud` paces a
    // file without an index. On failure `error` says why in words and false is returned.
    bool open(const wchar_t* path, uint32_t bareBaud, const ReceiverSourceCallbacks& callbacks,
              wchar_t* error, int errorCapacity);
    // Ends the thread (bounded, carrying out the messages sent to this thread meanwhile); a
    // thread stuck in a callback keeps the data, and open fails until it has ended.
    void close();

    bool play();
    void pause();
    // 1, 2, 5, 10 ...; 0 for as fast as the program takes the bytes.
    void setSpeed(double speed);
    // Moves to the read holding byte `offset` (for a position slider).
    void seek(uint64_t offset);
    // Only while closed: the clock whose passing milliseconds pace the play (the system's;
    // a test steps its own).
    void setClock(const ProgramTime& clock)
    {
        if (state() == ReplayState::Closed)
            clock_ = &clock;
    }

    // Before delivering a chunk the thread asks this, if set: how many bytes the program can
    // take now (its receive buffer's room). A chunk never holds more; at 0 the thread waits a
    // step. Unset: whole chunks. Set before play.
    DWORD (*receiveRoom)(void* context) = nullptr;

    ReplayState state() const
    {
        return state_.load();
    }
    bool hasIndex() const
    {
        return hasIndex_;
    }
    uint64_t totalBytes() const
    {
        return totalBytes_;
    }
    uint64_t position() const
    {
        return position_.load();
    }
    uint64_t durationMilliseconds() const
    {
        return timeline_.durationMilliseconds();
    }
    uint64_t positionMilliseconds() const
    {
        return static_cast<uint64_t>(mediaMilliseconds_.load());
    }
    // "Replay at 0:01:20 of 0:05:00", "Replay paused at ...", "Replay ended at ...".
    void describe(wchar_t* text, int capacity) const;

private:
    static DWORD WINAPI threadMain(void* self);
    void run();
    void stopThread();
    void releaseFiles();
    // One step of the replay thread: the bytes due after `elapsed` ms of the clock.
    void playStep(uint64_t elapsed);
    static size_t readFileAt(void* file, uint64_t offset, void* buffer, size_t length);

    HANDLE rawFile_ = INVALID_HANDLE_VALUE;
    HANDLE indexFile_ = INVALID_HANDLE_VALUE;
    uint64_t totalBytes_ = 0;
    bool hasIndex_ = false;
    // Hundreds of kilobytes of windows: on the heap, made at open.
    std::unique_ptr<CaptureIndexReader> index_;
    std::unique_ptr<CaptureByteWindow> bytes_;
    ReplayPacer pacer_;
    ReplayTimeline timeline_;
    ReceiverSourceCallbacks callbacks_;
    HANDLE thread_ = nullptr;
    const ProgramTime* clock_ = &systemClock();
    uint64_t threadStartMs_ = 0;  // written before the thread starts
    std::atomic<bool> stopRequested_{false};
    std::atomic<ReplayState> state_{ReplayState::Closed};
    std::atomic<double> speed_{1.0};
    std::atomic<uint64_t> position_{0};
    std::atomic<double> mediaMilliseconds_{0.0};
    std::atomic<int64_t> seekRequest_{-1};  // a byte offset the thread moves to, or -1
};

// "NAME.idx" for "NAME.raw"; an empty string for any other name. `capacity` in characters.
void captureIndexPathFor(const wchar_t* rawPath, wchar_t* indexPath, int capacity);
