#include "baud_hunt.h"

#include <cstdio>

void BaudHunt::start(uint32_t rememberedRate, uint32_t nowMs)
{
    candidateCount = 0;
    if (baudRateIndex(rememberedRate) >= 0)
        candidates[candidateCount++] = rememberedRate;
    for (uint32_t likely : kLikelyBaudRates)
        if (likely != rememberedRate && candidateCount < kBaudRateCount)
            candidates[candidateCount++] = likely;
    current = 0;
    startedMs = nowMs;
    rateStartedMs = nowMs;
    sentencesAtRate = 0;
    extended = false;
    running = true;
    locked = false;
}

void BaudHunt::stop()
{
    running = false;
}

uint32_t BaudHunt::rate() const
{
    return candidateCount > 0 ? candidates[current] : kLikelyBaudRates[0];
}

int BaudHunt::ratesTried() const
{
    return candidateCount > 0 ? current + 1 : 0;
}

void BaudHunt::noteValidSentence()
{
    if (running)
        ++sentencesAtRate;
}

BaudHuntStep BaudHunt::step(uint32_t nowMs)
{
    if (locked)
        return BaudHuntStep::Locked;
    if (!running)
        return BaudHuntStep::GaveUp;
    if (sentencesAtRate >= kBaudHuntLockSentences) {
        locked = true;
        running = false;
        return BaudHuntStep::Locked;
    }
    const uint32_t sinceStart = nowMs - startedMs;
    const uint32_t atRate = nowMs - rateStartedMs;
    // The rate being tried gets its whole listening time even when the switches before
    // it took longer than planned (a loaded PC): cut short, the last candidate could miss
    // the receiver's one burst a second. The limit stops new candidates, below.
    if (atRate < kBaudHuntListenMs)
        return BaudHuntStep::Listen;
    if (sentencesAtRate == 1 && !extended && sinceStart + kBaudHuntListenMs <= kBaudHuntLimitMs) {
        extended = true;
        rateStartedMs = nowMs;
        return BaudHuntStep::Listen;
    }
    if (current + 1 >= candidateCount || sinceStart >= kBaudHuntLimitMs) {
        running = false;
        return BaudHuntStep::GaveUp;
    }
    ++current;
    rateStartedMs = nowMs;
    sentencesAtRate = 0;
    extended = false;
    return BaudHuntStep::TryRate;
}

void BaudHunt::formatStatus(char* out, size_t outSize) const
{
    if (outSize == 0)
        return;
    std::snprintf(out, outSize, "trying %u baud (%d of %d)", static_cast<unsigned>(rate()),
                  ratesTried(), candidateCount);
}
