#include "replay_timeline.h"

namespace {

constexpr uint64_t kBitsPerByte = 10;  // start bit, eight data bits, stop bit

}  // namespace

void ReplayTimeline::useIndex(const CaptureIndexEntry* entries, size_t count, uint64_t totalBytes)
{
    while (count > 0 && entries[count - 1].offset >= totalBytes && totalBytes > 0)
        --count;
    if (totalBytes == 0)
        count = 0;
    entries_ = entries;
    count_ = count;
    totalBytes_ = totalBytes;
    baud_ = 0;
}

void ReplayTimeline::useBaudRate(uint32_t baud, uint64_t totalBytes)
{
    entries_ = nullptr;
    count_ = 0;
    totalBytes_ = totalBytes;
    baud_ = baud < 1 ? 1 : baud;
}

uint64_t ReplayTimeline::durationMilliseconds() const
{
    if (baud_ != 0)
        return timeOfOffset(totalBytes_);
    return count_ == 0 ? 0 : entries_[count_ - 1].milliseconds;
}

uint64_t ReplayTimeline::offsetDueAt(uint64_t milliseconds) const
{
    if (baud_ != 0) {
        const uint64_t bytes = milliseconds * baud_ / (kBitsPerByte * 1000);
        return bytes < totalBytes_ ? bytes : totalBytes_;
    }
    if (count_ == 0)
        return totalBytes_;  // no usable index: everything at once
    // The first entry not yet due; its offset ends the due bytes.
    size_t low = 0;
    size_t high = count_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (entries_[middle].milliseconds <= milliseconds)
            low = middle + 1;
        else
            high = middle;
    }
    return low == count_ ? totalBytes_ : entries_[low].offset;
}

uint64_t ReplayTimeline::timeOfOffset(uint64_t offset) const
{
    if (baud_ != 0)
        return (offset * kBitsPerByte * 1000 + baud_ - 1) / baud_;
    if (count_ == 0)
        return 0;
    // The read that holds `offset`: the last entry starting at or before it.
    size_t low = 0;
    size_t high = count_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (entries_[middle].offset <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    return low == 0 ? 0 : entries_[low - 1].milliseconds;
}
