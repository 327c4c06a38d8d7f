#include "receiver_watch.h"

#include <cstdio>

void ReceiverWatch::opened(uint32_t nowMs)
{
    state_ = WatchState::Waiting;
    changed_ = true;
    everHeard_ = false;
    fixed_ = false;
    silent_ = false;
    openedMs_ = nowMs;
    lastUnitMs_ = nowMs;
    lastFixMs_ = nowMs;
    lastHuntStepMs_ = nowMs;
}

void ReceiverWatch::closed()
{
    changed_ = state_ != WatchState::Closed;
    state_ = WatchState::Closed;
    silent_ = false;
}

void ReceiverWatch::noteValidUnit(uint32_t nowMs)
{
    everHeard_ = true;
    lastUnitMs_ = nowMs;
}

void ReceiverWatch::noteFix(bool fixed, uint32_t nowMs)
{
    fixed_ = fixed;
    if (fixed)
        lastFixMs_ = nowMs;
}

WatchState ReceiverWatch::tick(uint32_t nowMs)
{
    WatchState next = state_;
    bool silent = false;
    if (state_ != WatchState::Closed) {
        // Unsigned differences: a wrapping tick counter still gives elapsed times.
        const uint32_t sinceUnit = nowMs - lastUnitMs_;
        const uint32_t sinceFix = nowMs - lastFixMs_;
        if (sinceUnit >= kNoReceiverAfterMs)
            next = WatchState::NoReceiver;
        else if (!everHeard_)
            next = WatchState::Waiting;
        else if (sinceUnit >= kStaleAfterMs || (!fixed_ && sinceFix >= kStaleAfterMs))
            next = WatchState::Stale;
        else
            next = WatchState::Current;
        silent = everHeard_ && sinceUnit >= kStaleAfterMs;
    }
    changed_ = next != state_ || silent != silent_;
    silent_ = silent;
    if (changed_ && next == WatchState::NoReceiver)
        lastHuntStepMs_ = nowMs;
    state_ = next;
    return state_;
}

bool ReceiverWatch::silentHuntStepDue(uint32_t nowMs)
{
    if (state_ != WatchState::NoReceiver || nowMs - lastHuntStepMs_ < kSilentHuntStepMs)
        return false;
    lastHuntStepMs_ = nowMs;
    return true;
}

void noReceiverText(const char* device, int32_t baud, bool detecting, char (&text)[kWatchTextSize])
{
    if (detecting)
        std::snprintf(text, sizeof text, "No receiver at %s %d; still trying every rate", device,
                      static_cast<int>(baud));
    else
        std::snprintf(text, sizeof text,
                      "No receiver at %s %d. Recover receiver (Tools menu) tries every rate",
                      device, static_cast<int>(baud));
}
