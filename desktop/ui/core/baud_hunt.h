// The "Auto" baud rate: which rate to listen at next, and when a rate is found. The port is
// opened at the first candidate; each candidate gets a short listening time and is taken
// as soon as enough checksum-valid sentences arrive at it, so line noise at a wrong rate
// (which now and then passes a checksum by chance) cannot lock the hunt. A rate that gave
// one sentence is listened to once more, for a receiver that sends one sentence a second.
// No candidate is started after kBaudHuntLimitMs, and each gets its whole listening time. Pure logic on counts and a millisecond clock the caller
// reads; the caller switches the port's rate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "baud_rates.h"

constexpr uint32_t kBaudHuntLimitMs = 10000;
// One receiver burst a second always falls whole inside a listening time; six candidates
// still fit the limit.
constexpr uint32_t kBaudHuntListenMs = 1600;
constexpr uint32_t kBaudHuntLockSentences = 2;
// After the remembered rate, the rates receivers ship with, most common first.
constexpr uint32_t kLikelyBaudRates[kBaudRateCount] = {9600, 4800, 38400, 115200, 57600, 19200};

enum class BaudHuntStep : uint8_t {
    Listen,   // keep listening at the current rate
    TryRate,  // switch the port to rate() and listen there
    Locked,   // rate() is the receiver's rate
    GaveUp,   // every candidate was tried without a sentence
};

struct BaudHunt {
    uint32_t candidates[kBaudRateCount] = {};
    int candidateCount = 0;
    int current = 0;  // index into candidates
    uint32_t startedMs = 0;
    uint32_t rateStartedMs = 0;
    uint32_t sentencesAtRate = 0;  // checksum-valid sentences since the switch to rate()
    bool extended = false;         // rate() got a second listening time
    bool running = false;
    bool locked = false;

    // Starts over with `rememberedRate` (0, or a rate not offered: none) first, then the
    // likely rates without repeating it.
    void start(uint32_t rememberedRate, uint32_t nowMs);
    void stop();

    // The rate to listen at now (or the one found).
    uint32_t rate() const;
    // The rates listened at so far, the current one included.
    int ratesTried() const;

    // A checksum-valid sentence arrived at the current rate.
    void noteValidSentence();

    // The status line while the hunt runs: "trying 4800 baud (2 of 6)".
    void formatStatus(char* out, size_t outSize) const;

    // Decides at `nowMs` (tick counts wrap) whether to keep listening, switch or stop.
    BaudHuntStep step(uint32_t nowMs);
};
