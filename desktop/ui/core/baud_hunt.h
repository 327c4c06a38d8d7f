// The "Auto" baud rate: which rate to listen at next, and when a rate is found. The port is
// opened at the first candidate; each candidate gets a short listening time and is taken
// as soon as enough checksum-valid sentences arrive at it, so line noise at a wrong rate
// (which now and then passes a checksum by chance) cannot lock the hunt. A rate that gave
// one sentence is listened to once more, for a receiver that sends one sentence a second.
// No candidate is started after kBaudHuntLimitMs, and each gets its whole listening time.
// Pure logic on counts and a millisecond clock the caller reads; the caller switches the
// port's rate.
//
// On a loaded PC the times are those the port verifiably listened: after the caller has
// retuned the port (retuned()), a rate's time starts only once everything received has been
// judged (noteLine() says caught up), sentences before that do not count (they may be
// bytes of the rate before), a rate is left only at a caught-up moment, and it is given a
// little longer while bytes keep coming that are not yet a sentence. The limit counts each
// finished rate at its planned listening time, so slow switches and late polls do not use
// it up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "baud_rates.h"

constexpr uint32_t kBaudHuntLimitMs = 10000;
// One receiver burst a second always falls whole inside a listening time; six candidates
// still fit the limit.
constexpr uint32_t kBaudHuntListenMs = 1600;
constexpr uint32_t kBaudHuntLockSentences = 2;
// Two of the longest sentences with margin: a rate that gave fewer bytes than this, still
// coming, may have a sentence on its way.
constexpr uint32_t kBaudHuntSentenceBytes = 256;
// Silence after the last byte that ends that wait, beyond the bytes' line time.
constexpr uint32_t kBaudHuntByteGapMs = 300;
// The most a rate's listening time is lengthened for bytes that make no sentence.
constexpr uint32_t kBaudHuntMostExtensionMs = 1600;
// A retune never confirmed (the PC crawls): the rate's time starts anyway this long after.
constexpr uint32_t kBaudHuntConfirmLimitMs = 10000;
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
    // The rate's listening time has started (the retune is confirmed), everything received
    // was judged at the last noteLine(), the time listened at the rates before, the bytes
    // received at this rate and when their count last grew.
    bool confirmed = true;
    bool caughtUp = true;
    uint32_t listenedMs = 0;
    uint32_t retunedMs = 0;
    uint32_t bytesAtRate = 0;
    uint32_t bytesChangedMs = 0;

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

    // The caller has switched the port to rate() and dropped what was received before.
    void retuned(uint32_t nowMs);
    // The line at `nowMs` (read before the poll that judged what had arrived): whether
    // nothing received is left unjudged, and the bytes received since the retune. Without
    // these calls every moment counts as caught up and every rate as retuned at once.
    void noteLine(bool caughtUpNow, uint32_t bytesNow, uint32_t nowMs);

    // The status line while the hunt runs: "trying 4800 baud (2 of 6)".
    void formatStatus(char* out, size_t outSize) const;

    // Decides at `nowMs` (tick counts wrap) whether to keep listening, switch or stop.
    BaudHuntStep step(uint32_t nowMs);
};
