#include "quiet_gap.h"

uint32_t QuietGap::gapForRate(uint32_t baud)
{
    if (baud == 0)
        return kLongestGapMs;
    const uint64_t ms = (30000ull + baud - 1) / baud;
    if (ms < kShortestGapMs)
        return kShortestGapMs;
    return ms > kLongestGapMs ? kLongestGapMs : static_cast<uint32_t>(ms);
}

bool QuietGap::took(uint32_t now)
{
    if (!pending) {
        pending = true;
        first = now;
    }
    last = now;
    return now - first >= kLongestMs;
}

uint32_t QuietGap::waitMs(uint32_t now) const
{
    if (!pending)
        return kNoWait;
    const uint32_t sinceLast = now - last;
    const uint32_t sinceFirst = now - first;
    if (sinceLast >= gap || sinceFirst >= kLongestMs)
        return 0;
    const uint32_t toGap = gap - sinceLast;
    const uint32_t toLongest = kLongestMs - sinceFirst;
    return toGap < toLongest ? toGap : toLongest;
}
