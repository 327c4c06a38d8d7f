// The one checksum rule of both programs. A sentence may end with "*hh": the exclusive-or
// of every character between the start character and the '*', as two hexadecimal digits
// (either case). A line with a good sum, or with none at all (older receivers and bridges
// leave it out), is a sentence; one whose sum is wrong or damaged is not, and only the logs
// may show it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class NmeaChecksum : uint8_t {
    Good,     // "*hh" matches
    Missing,  // no '*' at all: accepted
    Wrong,    // "*hh" does not match, or the '*' is not followed by exactly two hex digits
};

// The exclusive-or of `length` characters.
uint8_t nmeaXor(const char* text, size_t length);

// `text` is a line as the framer gives it: the start character up to the last character
// before the line end.
NmeaChecksum checkNmeaChecksum(const char* text, size_t length);

// A sentence the decoders may act on.
inline bool nmeaChecksumAccepted(NmeaChecksum verdict)
{
    return verdict != NmeaChecksum::Wrong;
}
