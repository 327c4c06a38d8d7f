// Watches what the receiver sends while the port is open, so the window never claims more
// than it knows: values go stale when no valid unit or no fix came for kStaleAfterMs, and a
// receiver that is silent or at another rate is reported after kNoReceiverAfterMs instead of
// "Connect..." standing for ever. In detect mode the watch then steps through the rates
// itself (detection by bytes cannot step when nothing arrives); in a fixed mode it says so
// and points to the hunt.
//
// Platform-free: the window code calls the note functions (from whatever thread, under its
// own care) and tick() from a timer with its monotonic milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kStaleAfterMs = 3000;
constexpr uint32_t kNoReceiverAfterMs = 10000;
constexpr uint32_t kSilentHuntStepMs = 2200;

enum class WatchState {
    Closed,      // no port open
    Waiting,     // open, nothing valid yet, within the bound
    Current,     // valid units arrive and the fix is current
    Stale,       // valid units or the fix stopped for kStaleAfterMs
    NoReceiver,  // nothing valid for kNoReceiverAfterMs
};

class ReceiverWatch {
public:
    void opened(uint32_t nowMs);
    void closed();
    void noteValidUnit(uint32_t nowMs);
    // The parser's fix flag as it stands after a unit.
    void noteFix(bool fixed, uint32_t nowMs);

    // Returns the state for now; changed() tells whether it differs from the last tick's.
    WatchState tick(uint32_t nowMs);
    bool changed() const
    {
        return changed_;
    }
    WatchState state() const
    {
        return state_;
    }
    bool everHeard() const
    {
        return everHeard_;
    }
    // Stale because nothing valid came for kStaleAfterMs (not merely a lost fix): the status
    // says the receiver is silent.
    bool silent() const
    {
        return silent_;
    }
    // In detect mode with NoReceiver: true once per kSilentHuntStepMs, when the next rate
    // is to be tried.
    bool silentHuntStepDue(uint32_t nowMs);

private:
    WatchState state_ = WatchState::Closed;
    bool changed_ = false;
    bool everHeard_ = false;
    bool fixed_ = false;
    bool silent_ = false;
    uint32_t openedMs_ = 0;
    uint32_t lastUnitMs_ = 0;
    uint32_t lastFixMs_ = 0;
    uint32_t lastHuntStepMs_ = 0;
};

constexpr size_t kWatchTextSize = 160;

// "No receiver at COM1: 9600" and, in a fixed mode, where the hunt is.
void noReceiverText(const char* device, int32_t baud, bool detecting, char (&text)[kWatchTextSize]);
