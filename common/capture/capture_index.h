// The recording format: what a receiver sent, byte for byte, and when each read arrived.
//
// A recording is two files side by side:
//   NAME.raw  the bytes exactly as the port delivered them, nothing added;
//   NAME.idx  a text index: the line "pelorin-capture-index 1", then one line per read (or
//             per run of reads close together, as the recorder writes it),
//             "<offset> <milliseconds>", where offset is the position in NAME.raw of the
//             read's first byte and milliseconds the time since the recording began.
// Both files only grow, so whatever was written before a crash or a full disk stays a
// valid recording: a last index line without its newline is ignored, and raw bytes past the
// last index entry belong to that entry's read.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char kCaptureIndexHeader[] = "pelorin-capture-index 1\n";
constexpr size_t kCaptureIndexLineSize = 48;  // enough for two 20-digit numbers

struct CaptureIndexEntry {
    uint64_t offset;
    uint64_t milliseconds;
};

// Writes the index line of one read into `out` (at least kCaptureIndexLineSize bytes);
// returns its length, newline included.
size_t formatCaptureIndexLine(uint64_t offset, uint64_t milliseconds, char* out);

// Reads an index file's text. Entries whose offsets go backwards, whose times go backwards,
// or that do not parse end the index there (a damaged tail). Returns the number of entries
// stored in `entries` (at most `capacity`); *headerOk tells whether the first line was the
// header (without it nothing is read).
size_t parseCaptureIndex(const char* text, size_t length, CaptureIndexEntry* entries,
                         size_t capacity, bool* headerOk);
