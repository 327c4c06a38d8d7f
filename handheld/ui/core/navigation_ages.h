// How long ago each row of the navigation view was last written, so a value the receiver
// stopped sending is drawn as old even while other rows stay current (a fix lost while the
// time goes on, a speed no sentence updates any more). A row older than kStaleAfterMs is
// stale; a row never written is not (it shows nothing).
//
// Platform-free, no locking: the view guards it, and brings the host's milliseconds.
#pragma once

#include <cstdint>

#include "navigation_texts.h"
#include "receiver_watch.h"

constexpr int kNavigationRowCount = 12;

class NavigationAges {
public:
    // The NavigationRow bits of the texts just written, at nowMs.
    void written(uint32_t rows, uint32_t nowMs);
    // The rows written at least once and not again for kStaleAfterMs.
    uint32_t staleRows(uint32_t nowMs) const;
    void forget()
    {
        everWritten_ = 0;
    }

private:
    uint32_t writtenMs_[kNavigationRowCount] = {};
    uint32_t everWritten_ = 0;
};
