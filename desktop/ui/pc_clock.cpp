#include "pc_clock.h"

namespace {

void readPlatformUtc(SYSTEMTIME* utc)
{
    GetSystemTime(utc);
}

BOOL setPlatformLocal(const SYSTEMTIME* local)
{
    return SetLocalTime(local);
}

}  // namespace

PcClock pcClock = {readPlatformUtc, setPlatformLocal};

void usePlatformClock()
{
    pcClock = PcClock{readPlatformUtc, setPlatformLocal};
}
