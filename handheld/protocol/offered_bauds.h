// The line rates Orvane offers, slowest first: the lists of the port dialog and the command
// pages, the rates a stored setting may hold, and the order in which detection and the
// receiver hunt step through them. One table, so a rate added here reaches all of them.
#pragma once

#include <cstdint>

constexpr int kOfferedBaudCount = 5;
constexpr int32_t kOfferedBauds[kOfferedBaudCount] = {4800, 9600, 19200, 38400, 57600};

constexpr bool isOfferedBaud(int32_t baud)
{
    for (int32_t offered : kOfferedBauds) {
        if (baud == offered)
            return true;
    }
    return false;
}
