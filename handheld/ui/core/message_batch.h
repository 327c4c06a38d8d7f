// The message list's lines of one chunk, by the thread that decodes it, until the list
// takes them at the chunk's end. Kept as the bytes came: only the newest kMessageListLines
// can ever be shown, and each is widened once, when the list takes it.
#pragma once

#include <cstdint>

#include "message_line.h"

class MessageBatch {
public:
    // A line of `length` bytes (messageLineLength) as the newest; the oldest goes when full.
    void add(const char* text, int length);
    void clear()
    {
        first_ = 0;
        count_ = 0;
    }
    int count() const
    {
        return count_;
    }
    // Line i, 0 the oldest held, NUL-terminated.
    const char* line(int i) const
    {
        return lines_[slot(i)];
    }
    int length(int i) const
    {
        return length_[slot(i)];
    }

private:
    int slot(int i) const
    {
        return (first_ + i) % kMessageListLines;
    }

    int first_ = 0;
    int count_ = 0;
    uint8_t length_[kMessageListLines] = {};
    char lines_[kMessageListLines][kMessageLineChars + 1] = {};
};
