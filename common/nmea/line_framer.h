// Cuts NMEA lines out of a byte stream. A line starts at '$' (or '!', the encapsulated
// form) and ends at CR or LF, so CR LF, a bare LF, a bare CR and CR CR LF all end one line
// and leave no empty ones. Bytes outside a line are skipped until the next start.
//
// Bounds: a line holds at most kNmeaLineLimit characters before its ending; a longer one is
// given up with TooLong and the framer waits for the next start. A byte that is no text
// (a control character other than tab, or 0x80 and above: binary from another protocol or
// a wrong baud rate) gives the line up with Binary. A start character inside a line gives
// the partial line up with Cut and begins a new one there, so a sentence that lost its end
// does not swallow the next.
#pragma once

#include <cstddef>
#include <cstdint>

// "$" up to the last character before the line end. Sized so a line with CR LF and a NUL
// still fits a 200-byte buffer.
constexpr size_t kNmeaLineLimit = 197;

enum class NmeaFrameEvent : uint8_t {
    None,     // every byte given was taken, no line ended
    Line,     // a complete line is in line()
    TooLong,  // the line passed kNmeaLineLimit characters
    Binary,   // a byte that is no text ended the line
    Cut,      // a start character arrived inside a line; the new line is being held
};

class NmeaLineFramer {
public:
    // Takes bytes up to and including the one that causes an event, and returns how many it
    // took. With event None it took them all. After Line, line() holds the text until the
    // next call.
    size_t take(const uint8_t* bytes, size_t length, NmeaFrameEvent& event);

    // The last complete line, ending in CR LF whatever it came with, NUL-terminated;
    // lineLength() characters before the CR LF.
    const char* line() const
    {
        return line_;
    }
    size_t lineLength() const
    {
        return length_;
    }
    // The character that ended the last line ('\r' or '\n').
    char lineEnding() const
    {
        return ending_;
    }
    // A line is being held (its start was seen, its end not yet).
    bool inLine() const
    {
        return state_ == State::InLine;
    }
    // Characters of the line being held.
    size_t heldLength() const
    {
        return state_ == State::InLine ? length_ : 0;
    }
    // Forgets the line being held.
    void reset()
    {
        state_ = State::Idle;
        length_ = 0;
        line_[0] = '\0';
    }

private:
    enum class State : uint8_t { Idle, InLine };
    State state_ = State::Idle;
    char ending_ = '\0';
    size_t length_ = 0;
    char line_[kNmeaLineLimit + 3] = {};
};

// True for the characters that start a line.
inline bool isNmeaLineStart(uint8_t c)
{
    return c == '$' || c == '!';
}
