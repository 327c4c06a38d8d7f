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
    confirmed = true;
    caughtUp = true;
    listenedMs = 0;
    retunedMs = nowMs;
    bytesAtRate = 0;
    bytesChangedMs = nowMs;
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
    if (running && confirmed)
        ++sentencesAtRate;
}

void BaudHunt::retuned(uint32_t nowMs)
{
    confirmed = false;
    retunedMs = nowMs;
    rateStartedMs = nowMs;
    sentencesAtRate = 0;
    bytesAtRate = 0;
    bytesChangedMs = nowMs;
}

void BaudHunt::noteLine(bool caughtUpNow, uint32_t bytesNow, uint32_t nowMs)
{
    caughtUp = caughtUpNow;
    if (bytesNow != bytesAtRate) {
        bytesAtRate = bytesNow;
        bytesChangedMs = nowMs;
    }
    if (!confirmed && (caughtUpNow || nowMs - retunedMs >= kBaudHuntConfirmLimitMs)) {
        confirmed = true;
        rateStartedMs = nowMs;
    }
}

namespace {

uint32_t lineTimeMs(uint32_t bytes, uint32_t baud)
{
    return baud == 0 ? 0 : static_cast<uint32_t>((uint64_t{bytes} * 10000u + baud - 1) / baud);
}

}  // namespace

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
    if (!confirmed)
        return BaudHuntStep::Listen;
    const uint32_t atRate = nowMs - rateStartedMs;
    const uint32_t sinceStart = listenedMs + atRate;
    // The rate being tried gets its whole listening time even when the switches before
    // it took longer than planned (a loaded PC): cut short, the last candidate could miss
    // the receiver's one burst a second. The limit stops new candidates, below.
    const uint32_t sentenceTime = lineTimeMs(kBaudHuntSentenceBytes, rate()) + kBaudHuntByteGapMs;
    const uint32_t listen = kBaudHuntListenMs > sentenceTime ? kBaudHuntListenMs : sentenceTime;
    // A rate is left only when what it brought has been judged, unless the line never
    // settles (a reader that stopped): then after the confirmation limit, so the hunt ends.
    if (atRate < listen || (!caughtUp && atRate < kBaudHuntConfirmLimitMs))
        return BaudHuntStep::Listen;
    if (bytesAtRate > 0 && bytesAtRate < kBaudHuntSentenceBytes &&
        nowMs - bytesChangedMs < sentenceTime && atRate < listen + kBaudHuntMostExtensionMs)
        return BaudHuntStep::Listen;
    // The rates after this one are planned with its listening time: what it ran over (a
    // late poll, bytes waited for) must not keep them from being tried.
    const uint32_t planned = atRate < listen ? atRate : listen;
    if (sentencesAtRate == 1 && !extended && sinceStart + kBaudHuntListenMs <= kBaudHuntLimitMs) {
        extended = true;
        listenedMs += planned;
        rateStartedMs = nowMs;
        return BaudHuntStep::Listen;
    }
    if (current + 1 >= candidateCount || sinceStart >= kBaudHuntLimitMs) {
        running = false;
        return BaudHuntStep::GaveUp;
    }
    ++current;
    listenedMs += planned;
    rateStartedMs = nowMs;
    sentencesAtRate = 0;
    extended = false;
    bytesAtRate = 0;
    bytesChangedMs = nowMs;
    return BaudHuntStep::TryRate;
}

void BaudHunt::formatStatus(char* out, size_t outSize) const
{
    if (outSize == 0)
        return;
    std::snprintf(out, outSize, "trying %u baud (%d of %d)", static_cast<unsigned>(rate()),
                  ratesTried(), candidateCount);
}
