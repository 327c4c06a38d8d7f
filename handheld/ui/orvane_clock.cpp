#include "orvane_clock.h"

#include "app_state.h"

namespace {

uint64_t platformTicks()
{
    return GetTickCount64();
}

void readPlatformUtc(SYSTEMTIME* utc)
{
    GetSystemTime(utc);
}

}  // namespace

// Constant-initialized: ready before any other static of the program reads it.
OrvaneClock orvaneClock{platformTicks, readPlatformUtc};

void OrvaneClock::readLocal(SYSTEMTIME* local) const
{
    SYSTEMTIME utc{};
    readUtc(&utc);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, local))
        *local = utc;
}

OrvaneClock platformOrvaneClock()
{
    return OrvaneClock{platformTicks, readPlatformUtc};
}
