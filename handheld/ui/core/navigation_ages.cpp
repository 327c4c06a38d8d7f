#include "navigation_ages.h"

void NavigationAges::written(uint32_t rows, uint32_t nowMs)
{
    for (int i = 0; i < kNavigationRowCount; ++i)
        if (rows & (1u << i))
            writtenMs_[i] = nowMs;
    everWritten_ |= rows & ((1u << kNavigationRowCount) - 1);
}

uint32_t NavigationAges::staleRows(uint32_t nowMs) const
{
    uint32_t stale = 0;
    for (int i = 0; i < kNavigationRowCount; ++i)
        // Unsigned difference: a wrapping tick counter still gives the age.
        if ((everWritten_ & (1u << i)) && nowMs - writtenMs_[i] >= kStaleAfterMs)
            stale |= 1u << i;
    return stale;
}
