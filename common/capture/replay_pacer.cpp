#include "replay_pacer.h"

void ReplayPacer::beginStep(uint64_t due, bool asFastAsPossible)
{
    due_ = asFastAsPossible || due > total ? total : due;
    oneChunk_ = asFastAsPossible;
    chunkGiven_ = false;
    if (position > total)
        position = total;
}

uint32_t ReplayPacer::nextChunk(uint32_t room, uint32_t chunkLimit) const
{
    if (position >= due_ || (oneChunk_ && chunkGiven_))
        return 0;
    uint64_t count = due_ - position;
    if (count > room)
        count = room;
    if (count > chunkLimit)
        count = chunkLimit;
    return static_cast<uint32_t>(count);
}

void ReplayPacer::delivered(uint32_t count)
{
    const uint64_t left = due_ > position ? due_ - position : 0;
    position += count < left ? count : left;
    if (count > 0)
        chunkGiven_ = true;
}

uint64_t ReplayPacer::clockAfterStep(uint64_t previous, uint64_t advanced, uint64_t positionTime,
                                     bool behind, uint64_t duration)
{
    uint64_t clock = advanced < previous ? previous : advanced;
    if (behind && clock > positionTime)
        clock = positionTime > previous ? positionTime : previous;
    return clock > duration ? (previous > duration ? previous : duration) : clock;
}
