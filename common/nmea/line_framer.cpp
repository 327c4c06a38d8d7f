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

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Bit 7 of each byte of the result is set where `word` holds `c`, and nowhere else.
inline uint64_t bytesEqual(uint64_t word, uint8_t c)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t x = word ^ (kOnes * c);
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The plain bytes at the start of [bytes, bytes + length), eight at a time: a line is
// mostly plain text. A word's candidates are control bytes (below 0x20: the test may also
// flag bytes above the first true one, never below it), top-bit bytes, DEL and the two
// starts; the first is judged by the table, so a tab goes on.
size_t plainRun(const uint8_t* bytes, size_t length)
{
    size_t i = 0;
    while (true) {
        bool candidate = false;
        for (; i + 8 <= length; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            const uint64_t stops = ((word - kOnes * 0x20) & ~word & kHighBits) |
                                   (word & kHighBits) | bytesEqual(word, 0x7F) |
                                   bytesEqual(word, '$') | bytesEqual(word, '!');
            if (stops != 0) {
                i += static_cast<size_t>(__builtin_ctzll(stops)) / 8;
                candidate = true;
                break;
            }
        }
        if (!candidate) {
            while (i < length && kClasses.of[bytes[i]] == Plain)
                ++i;
            return i;
        }
        if (kClasses.of[bytes[i]] != Plain)
            return i;
        ++i;
    }
}

// The first start character in [bytes, bytes + length), else length.
size_t nextStart(const uint8_t* bytes, size_t length)
{
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        const uint64_t starts = bytesEqual(word, '$') | bytesEqual(word, '!');
        if (starts != 0)
            return i + static_cast<size_t>(__builtin_ctzll(starts)) / 8;
    }
    while (i < length && !isNmeaLineStart(bytes[i]))
        ++i;
    return i;
}

}  // namespace

size_t NmeaLineFramer::take(const uint8_t* bytes, size_t length, NmeaFrameEvent& event)
{
    event = NmeaFrameEvent::None;
    size_t i = 0;
    while (i < length) {
        if (state_ == State::Idle) {
            // Noise, line ends and the rest of a given-up line: only a start matters.
            i += nextStart(bytes + i, length - i);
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
        const size_t run = plainRun(bytes + i, window);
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
            line_[length_] = '\r';
            line_[length_ + 1] = '\n';
            line_[length_ + 2] = '\0';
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
