#include "sirf_stream_parser.h"

#include "sirf_wire.h"

namespace {

constexpr uint8_t kStartFirst = 0xA0;
constexpr uint8_t kStartSecond = 0xA2;
constexpr uint8_t kEndFirst = 0xB0;
constexpr uint8_t kEndSecond = 0xB3;

// Index of the next possible frame start from `from`: a start pair, or a lone 0xA0 in the
// last byte whose partner has not arrived yet.  -1 when there is none.
int32_t findFrameStart(const StreamBuffer& s, int32_t from)
{
    for (int32_t i = from; i < s.count; ++i) {
        if (s.data[i] != kStartFirst) {
            continue;
        }
        if (i + 1 == s.count || s.data[i + 1] == kStartSecond) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void SirfStreamParser::append(const uint8_t* bytes, size_t length)
{
    stream_.append(bytes, length, kStartFirst);
}

bool SirfStreamParser::process()
{
    if (stream_.count == 0) {
        stream_.unitFound = false;
        return false;
    }
    stream_.scanPos = 0;
    const ListenerList<SirfParserListener>::Hold hold(listeners_);
    bool cutFrame = false;
    if (stream_.count >= 10) {
        do {
            frameStep();
            if (!stream_.unitFound) {
                break;
            }
            cutFrame = true;
        } while (stream_.scanPos + 9 < stream_.count);
    }
    stream_.compact();
    return cutFrame;
}

void SirfStreamParser::frameStep()
{
    StreamBuffer& s = stream_;
    s.unitFound = false;
    for (;;) {
        const int32_t start = findFrameStart(s, s.scanPos);
        if (start < 0) {
            if (onNoSync != nullptr) {
                onNoSync(*this);
            }
            listeners_.fire([&](SirfParserListener& l) { l.noSync(*this); });
            if (s.count != 0) {
                s.discard();
            }
            return;
        }
        s.scanPos = start;
        if (start + 4 > s.count) {
            return;  // start pair or length still on its way
        }
        const int32_t length = readWire16(s.data + start + 2);
        if (length + kSirfFrameOverhead > kStreamBufferLimit) {
            // Such a frame could never be held; this pair is not a frame start.
            s.scanPos = start + 1;
            continue;
        }
        payloadIndex_ = start + 4;
        payloadLength_ = length;
        if (start + length + kSirfFrameOverhead > s.count) {
            return;  // incomplete: the frame start stays for the next chunk
        }
        const uint8_t* trailer = s.data + start + 4 + length;
        if (trailer[2] != kEndFirst || trailer[3] != kEndSecond) {
            // The pair was no frame start (or the frame is broken beyond use). Hunting goes on
            // right behind it, so real frames inside the claimed length are not thrown away.
            s.scanPos = start + 1;
            continue;
        }
        s.scanPos = start + length + kSirfFrameOverhead;
        s.unitFound = true;
        uint32_t sum = 0;
        for (int32_t i = 0; i < length; ++i) {
            sum += s.data[payloadIndex_ + i];
        }
        if ((sum & 0x7FFFu) != readWire16(trailer)) {
            return;  // dropped silently; the scan goes on
        }
        if (onGoodFrame != nullptr) {
            onGoodFrame(*this);
        }
        listeners_.fire([&](SirfParserListener& l) { l.goodFrame(*this); });
        dispatchMessage(s.data + payloadIndex_, static_cast<size_t>(length));
        return;
    }
}
