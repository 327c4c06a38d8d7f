// When a serial reader tells the window that bytes arrived. A line delivers a sentence in
// many small reads (a UART's short FIFO, a USB adapter's packets), and every notice to the
// window is a round trip through the system; so the reader takes every read into its
// buffer and tells the window once, when the line has gone quiet for a couple of character
// times, or at the latest kLongestMs after the first byte nobody was told of, so a line that
// never pauses is still shown as it goes. Times are millisecond ticks that may wrap.
#pragma once

#include <cstdint>

class QuietGap {
public:
    static constexpr uint32_t kLongestMs = 16;
    static constexpr uint32_t kShortestGapMs = 3;  // above the cadence of small deliveries
    static constexpr uint32_t kLongestGapMs = 5;
    static constexpr uint32_t kNoWait = 0xFFFFFFFFu;  // nothing waits to be told of

    // Three characters of ten bits at `baud`, rounded up, within the bounds above.
    static uint32_t gapForRate(uint32_t baud);

    QuietGap() = default;
    explicit QuietGap(uint32_t gapMs) : gap(gapMs) {}
    void setGap(uint32_t gapMs)
    {
        gap = gapMs;
    }
    uint32_t gapMs() const
    {
        return gap;
    }

    // Bytes were handed over at `now`. True when the window must be told now: the stream
    // has run kLongestMs without a pause since the first bytes not yet told of.
    bool took(uint32_t now);
    // How long the reader may wait for more bytes at `now` before the notice is due (0:
    // due now); kNoWait when nothing waits to be told of.
    uint32_t waitMs(uint32_t now) const;
    // A wait ended without bytes at `now`: true when the notice is due.
    bool due(uint32_t now) const
    {
        return pending && waitMs(now) == 0;
    }
    // The window was told of everything handed over so far.
    void noticed()
    {
        pending = false;
    }
    bool waiting() const
    {
        return pending;
    }

private:
    uint32_t gap = kShortestGapMs;
    uint32_t first = 0;  // the first bytes not yet told of
    uint32_t last = 0;   // the newest bytes
    bool pending = false;
};
