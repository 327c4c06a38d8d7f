// A recording read as it is needed, so a replay's memory stays the same whatever the size
// of its files: the index is read through once to learn its length and keep the time and
// place of every Nth entry (N doubles when the table fills), and entries are then read from
// the file a window at a time around the position asked about; the raw bytes come through
// a window of their own. The entries seen are those parseCaptureIndex would give, cut
// before the first entry at or past the end of the raw file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture_index.h"

// Bytes of a file from `offset`: returns how many were read into `buffer` (fewer at the
// end, 0 at the end or on an error).
struct CaptureFileReader {
    void* context = nullptr;
    size_t (*read)(void* context, uint64_t offset, void* buffer, size_t length) = nullptr;
};

constexpr size_t kIndexMarks = 16384;
constexpr size_t kIndexWindowEntries = 4096;
constexpr size_t kIndexTextBlock = 16384;

class CaptureIndexReader {
public:
    // Reads the index through once. False when it has no header; true with no entries is a
    // header alone (or only entries past the raw bytes).
    bool scan(const CaptureFileReader& file, uint64_t totalBytes);

    uint64_t entryCount() const
    {
        return count_;
    }
    uint64_t lastMilliseconds() const
    {
        return lastMilliseconds_;
    }
    uint64_t stride() const
    {
        return stride_;
    }
    // The offset of the first entry after `milliseconds`: bytes before it are due; the raw
    // file's size when every entry is due.
    uint64_t offsetDueAt(uint64_t milliseconds);
    // The time of the last entry at or before `offset` (0 before the first).
    uint64_t timeOfOffset(uint64_t offset);

private:
    struct Mark {
        uint64_t offset;
        uint64_t milliseconds;
        uint64_t textPosition;  // where its line starts in the index file
    };

    // The entries from the line at `textPosition` on, one after another.
    void startText(uint64_t textPosition);
    bool nextEntry(CaptureIndexEntry* entry, uint64_t* linePosition);
    // Makes the window hold `entry` (and up to kIndexWindowEntries after it); false when the
    // file no longer gives it.
    bool loadWindow(uint64_t entry);
    size_t markBefore(bool byTime, uint64_t value) const;

    CaptureFileReader file_;
    uint64_t totalBytes_ = 0;
    uint64_t count_ = 0;
    uint64_t lastMilliseconds_ = 0;
    uint64_t stride_ = 1;
    size_t markCount_ = 0;
    Mark marks_[kIndexMarks];

    uint64_t windowFirst_ = 0;
    size_t windowCount_ = 0;
    CaptureIndexEntry window_[kIndexWindowEntries];

    char text_[kIndexTextBlock];
    uint64_t textStart_ = 0;  // file position of text_[0]
    size_t textLength_ = 0;
    size_t textAt_ = 0;
    bool textEnded_ = false;
};

// The raw bytes of a recording through a fixed buffer.
class CaptureByteWindow {
public:
    static constexpr size_t kBytes = 65536;

    void use(const CaptureFileReader& file, uint64_t totalBytes)
    {
        file_ = file;
        totalBytes_ = totalBytes;
        length_ = 0;
    }
    // Up to `want` bytes from `offset` (fewer at the end of the window's reach): their start,
    // with their count in *got; nullptr and 0 when the file gives none.
    const uint8_t* bytesAt(uint64_t offset, size_t want, size_t* got);

private:
    CaptureFileReader file_;
    uint64_t totalBytes_ = 0;
    uint64_t start_ = 0;
    size_t length_ = 0;
    uint8_t buffer_[kBytes];
};
