// The fields of one NMEA line, found in one pass. Field 0 is the address (after the start
// character: "GPGGA"), field i the text after the i-th comma; the fields end at the '*' of
// the checksum, which is no field. No cap on how many fields or how long each is beyond
// the line itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "line_framer.h"

class NmeaFieldIndex {
public:
    // A line of at most kNmeaLineLimit characters (a longer one is read to that bound), from
    // its start character; the text must stay in place while the fields are read.
    void index(const char* line, size_t length);

    // Fields found, the address included; 0 before the first index().
    int count() const
    {
        return count_;
    }
    // The text of field i (not NUL-terminated) and its length; nullptr and 0 beyond count().
    const char* text(int i) const
    {
        return i >= 0 && i < count_ ? line_ + starts_[i] : nullptr;
    }
    size_t length(int i) const
    {
        return i >= 0 && i < count_ ? static_cast<size_t>(ends_[i] - starts_[i]) : 0;
    }
    // The field exists and is not empty.
    bool present(int i) const
    {
        return length(i) != 0;
    }
    // The checksum digits follow a '*' (whether they are right is sentence_checksum.h's).
    bool hasChecksum() const
    {
        return starred_;
    }

private:
    // A line of n characters has at most n + 1 fields.
    static constexpr int kMaxFields = static_cast<int>(kNmeaLineLimit) + 1;
    const char* line_ = nullptr;
    int count_ = 0;
    bool starred_ = false;
    uint8_t starts_[kMaxFields];
    uint8_t ends_[kMaxFields];
};
static_assert(kNmeaLineLimit < 256, "field offsets are bytes");
