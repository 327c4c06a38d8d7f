// How much of a recording a replay hands over, step by step.
//
// Each step the replay knows which bytes are due (from the media clock) and asks the program
// how many it can take (its receive room). A chunk never holds more than the room, the
// bytes due or the chunk limit; what does not fit now stays for the next chunk or step, so a
// due stretch larger than the room (a fast network read, "as fast as possible", an index
// whose times are all 0) is fed piece by piece instead of waiting for a room that never
// comes. Plain data, no allocation: the replay thread keeps one.
#pragma once

#include <cstdint>

struct ReplayPacer {
    uint64_t position = 0;  // bytes handed over so far
    uint64_t total = 0;     // bytes in the recording

    // Starts a step with bytes [0, due) due. As fast as possible hands over one chunk a
    // step (so the views keep up) with everything due.
    void beginStep(uint64_t due, bool asFastAsPossible);
    // The size of the next chunk of this step, 0 when the step is done (nothing due, no
    // room, or the step's one chunk given).
    uint32_t nextChunk(uint32_t room, uint32_t chunkLimit) const;
    // `count` bytes (at most what nextChunk said) were handed over.
    void delivered(uint32_t count);
    void moveTo(uint64_t offset)
    {
        position = offset < total ? offset : total;
    }

    bool finished() const
    {
        return position >= total;
    }
    // Due bytes left over for a later step.
    bool behind() const
    {
        return position < due_;
    }

    // The media clock to show after a step: it never runs ahead of the bytes the program
    // could take (held at `positionTime`, the time of the next byte, while due bytes wait),
    // never goes back, and never passes the recording's duration.
    static uint64_t clockAfterStep(uint64_t previous, uint64_t advanced, uint64_t positionTime,
                                   bool behind, uint64_t duration);

private:
    uint64_t due_ = 0;
    bool oneChunk_ = false;
    bool chunkGiven_ = false;
};
