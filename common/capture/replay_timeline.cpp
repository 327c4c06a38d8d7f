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
    reader_ = nullptr;
    count_ = count;
    totalBytes_ = totalBytes;
    baud_ = 0;
}

void ReplayTimeline::useIndexReader(CaptureIndexReader* reader, uint64_t totalBytes)
{
    entries_ = nullptr;
    reader_ = reader;
    count_ = 0;
    totalBytes_ = totalBytes;
    baud_ = 0;
}

void ReplayTimeline::useBaudRate(uint32_t baud, uint64_t totalBytes)
{
    entries_ = nullptr;
    reader_ = nullptr;
    count_ = 0;
    totalBytes_ = totalBytes;
    baud_ = baud < 1 ? 1 : baud;
}

uint64_t ReplayTimeline::durationMilliseconds() const
{
    if (baud_ != 0)
        return timeOfOffset(totalBytes_);
    if (reader_ != nullptr)
        return reader_->lastMilliseconds();
    return count_ == 0 ? 0 : entries_[count_ - 1].milliseconds;
}

uint64_t ReplayTimeline::offsetDueAt(uint64_t milliseconds) const
{
    if (baud_ != 0) {
        // 128 bits: a time or offset from a damaged file must not wrap around.
        const unsigned __int128 wide =
            static_cast<unsigned __int128>(milliseconds) * baud_ / (kBitsPerByte * 1000);
        const uint64_t bytes = wide < totalBytes_ ? static_cast<uint64_t>(wide) : totalBytes_;
        return bytes < totalBytes_ ? bytes : totalBytes_;
    }
    if (reader_ != nullptr) {
        const uint64_t due = reader_->offsetDueAt(milliseconds);
        return due < totalBytes_ ? due : totalBytes_;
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
    if (baud_ != 0) {
        const unsigned __int128 wide =
            (static_cast<unsigned __int128>(offset) * (kBitsPerByte * 1000) + baud_ - 1) / baud_;
        return wide < UINT64_MAX ? static_cast<uint64_t>(wide) : UINT64_MAX;
    }
    if (reader_ != nullptr)
        return reader_->timeOfOffset(offset);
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
