#include "program_clock.h"

namespace {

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

ProgramClock platformClock(const ProgramTime& time)
{
    return ProgramClock{&time, setPlatformUtc, enablePlatformClockRight};
}
