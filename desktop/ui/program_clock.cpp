#include "program_clock.h"

#include "clock_gate.h"
#include "pelorin_build_date.h"

namespace {

uint64_t platformTicks()
{
    return GetTickCount64();
}

uint64_t platformPreciseUs()
{
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart: a large count times a million would overflow.
    const int64_t count = now.QuadPart;
    return static_cast<uint64_t>(count / frequency * 1000000 +
                                 count % frequency * 1000000 / frequency);
}

void readPlatformUtc(SYSTEMTIME* utc)
{
    GetSystemTime(utc);
}

BOOL setPlatformUtc(const SYSTEMTIME* utc)
{
    return SetSystemTime(utc);
}

BOOL enablePlatformClockRight()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return FALSE;
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    BOOL enabled = LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &wanted.Privileges[0].Luid);
    // AdjustTokenPrivileges succeeds even when the token lacks the right; only the last
    // error then tells.
    if (enabled)
        enabled = AdjustTokenPrivileges(token, FALSE, &wanted, 0, nullptr, nullptr) &&
                  GetLastError() != ERROR_NOT_ALL_ASSIGNED;
    CloseHandle(token);
    return enabled;
}

}  // namespace

void ProgramClock::readLocal(SYSTEMTIME* local) const
{
    SYSTEMTIME utc{};
    readUtc(&utc);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, local))
        *local = utc;
}

CalendarTime thisBuildDate()
{
    CalendarTime date{2000, 1, 1, 0, 0, 0, 0};
    buildDateFromYmd(PELORIN_BUILD_DATE_YMD, date);
    return date;
}

ProgramClock platformClock()
{
    return ProgramClock{platformTicks,  platformPreciseUs,        readPlatformUtc,
                        setPlatformUtc, enablePlatformClockRight, thisBuildDate()};
}
