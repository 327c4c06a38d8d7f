#include "line_framer.h"

#include <cstring>

namespace {

// What a byte inside a line means.
enum ByteClass : uint8_t { Plain = 0, End, Start, NoText };

struct ByteClasses {
    uint8_t of[256] = {};
    constexpr ByteClasses()
    {
        for (int c = 0; c < 0x20; ++c)
            of[c] = NoText;
        for (int c = 0x7F; c < 256; ++c)
            of[c] = NoText;
        of[static_cast<unsigned char>('\t')] = Plain;
        of[static_cast<unsigned char>('\r')] = End;
        of[static_cast<unsigned char>('\n')] = End;
        of[static_cast<unsigned char>('$')] = Start;
        of[static_cast<unsigned char>('!')] = Start;
    }
};
constexpr ByteClasses kClasses;

}  // namespace

size_t NmeaLineFramer::take(const uint8_t* bytes, size_t length, NmeaFrameEvent& event)
{
    event = NmeaFrameEvent::None;
    size_t i = 0;
    while (i < length) {
        if (state_ == State::Idle) {
            // Noise, line ends and the rest of a given-up line: only a start matters.
            while (i < length && !isNmeaLineStart(bytes[i]))
                ++i;
            if (i == length)
                return length;
            line_[0] = static_cast<char>(bytes[i++]);
            length_ = 1;
            state_ = State::InLine;
            continue;
        }
        // Plain text runs are copied in one piece; the first other byte decides.
        const size_t room = kNmeaLineLimit - length_;
        const size_t window = length - i < room + 1 ? length - i : room + 1;
        size_t run = 0;
        while (run < window && kClasses.of[bytes[i + run]] == Plain)
            ++run;
        const size_t copied = run < room ? run : room;
        std::memcpy(line_ + length_, bytes + i, copied);
        length_ += copied;
        if (run > room) {
            // One plain character more than fits: the line can never end in bounds.
            i += run;
            state_ = State::Idle;
            length_ = 0;
            line_[0] = '\0';
            event = NmeaFrameEvent::TooLong;
            return i;
        }
        i += run;
        if (i == length)
            return length;
        const uint8_t c = bytes[i++];
        switch (kClasses.of[c]) {
        case End:
            line_[length_] = '\0';
            ending_ = static_cast<char>(c);
            state_ = State::Idle;
            event = NmeaFrameEvent::Line;
            return i;
        case Start:
            line_[0] = static_cast<char>(c);
            length_ = 1;
            event = NmeaFrameEvent::Cut;
            return i;
        default:
            state_ = State::Idle;
            length_ = 0;
            line_[0] = '\0';
            event = NmeaFrameEvent::Binary;
            return i;
        }
    }
    return i;
}
