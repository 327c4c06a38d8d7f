// When each byte of a recording is due in a replay.
//
// A recording with an index replays each read at the time it arrived; a bare capture (any
// raw NMEA or SiRF file) is paced as a serial line at a chosen baud rate would deliver it,
// ten bit times per byte. Times are "media" milliseconds from the start of the recording;
// ReplayClock turns wall-clock time into media time for a speed, a pause and a seek.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture_index.h"
#include "capture_index_reader.h"

class ReplayTimeline {
public:
    // The index is kept by pointer: the caller owns it for the timeline's life. Entries
    // whose offset lies past the end of the raw file are dropped (the raw file was cut).
    void useIndex(const CaptureIndexEntry* entries, size_t count, uint64_t totalBytes);
    // An index read as needed (kept by pointer, as above): a replay of any size.
    void useIndexReader(CaptureIndexReader* reader, uint64_t totalBytes);
    // Bytes paced at `baud` (values below 1 are taken as 1).
    void useBaudRate(uint32_t baud, uint64_t totalBytes);

    uint64_t totalBytes() const
    {
        return totalBytes_;
    }
    uint64_t durationMilliseconds() const;

    // Bytes [0, result) are due once media time `milliseconds` has been reached.
    uint64_t offsetDueAt(uint64_t milliseconds) const;
    // The media time at which the byte at `offset` is due (for a position slider).
    uint64_t timeOfOffset(uint64_t offset) const;

private:
    const CaptureIndexEntry* entries_ = nullptr;
    CaptureIndexReader* reader_ = nullptr;
    size_t count_ = 0;
    uint64_t totalBytes_ = 0;
    uint32_t baud_ = 0;  // 0 while an index paces the bytes
};

// Media time for a replay: speed x1, x2, x5, x10, or 0 for "as fast as possible".
struct ReplayClock {
    double speed = 1.0;
    bool paused = false;
    double mediaMilliseconds = 0.0;

    // Wall-clock time passed since the last call.
    void advance(uint64_t elapsedMilliseconds)
    {
        if (!paused && speed > 0.0)
            mediaMilliseconds += static_cast<double>(elapsedMilliseconds) * speed;
    }
    bool asFastAsPossible() const
    {
        return speed <= 0.0;
    }
};
