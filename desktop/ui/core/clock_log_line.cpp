#include "clock_log_line.h"

#include <cstdio>

namespace {

const char* fixWord(ClockLogFix fix)
{
    switch (fix) {
    case ClockLogFix::Gga:
        return "GGA";
    case ClockLogFix::RmcValid:
        return "RMC A";
    case ClockLogFix::None:
        break;
    }
    return "none";
}

}  // namespace

size_t formatClockLogLine(const ClockLogEntry& e, char* out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return 0;
    const CalendarTime& o = e.oldPcUtc;
    const CalendarTime& n = e.newPcUtc;
    char newText[96];
    std::snprintf(newText, sizeof newText, "%04d-%02d-%02d %02d:%02d:%02d.%03d", n.year, n.month,
                  n.day, n.hour, n.minute, n.second, n.milliseconds);
    // Seconds and milliseconds as whole numbers: through a double the milliseconds of a
    // very large offset would be lost.
    const uint64_t offsetMs =
        e.offsetMs < 0 ? 0 - static_cast<uint64_t>(e.offsetMs) : static_cast<uint64_t>(e.offsetMs);
    const int written = std::snprintf(
        out, capacity,
        "%s UTC; old PC time %04d-%02d-%02d %02d:%02d:%02d.%03d UTC; new time %s UTC; offset "
        "PC-GPS %c%llu.%03u s; fix %s; satellites %d\r\n",
        newText, o.year, o.month, o.day, o.hour, o.minute, o.second, o.milliseconds, newText,
        e.offsetMs < 0 ? '-' : '+', static_cast<unsigned long long>(offsetMs / 1000),
        static_cast<unsigned>(offsetMs % 1000), fixWord(e.fix), e.satellites);
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written);
}
