// The line rates Pelorin offers, in the order the port dialog lists them: the one table the
// dialog, the settings, the rate hunt and the command pacing share.
#pragma once

#include <cstdint>

constexpr uint32_t kBaudRates[] = {4800, 9600, 19200, 38400, 57600, 115200};
constexpr int kBaudRateCount = static_cast<int>(sizeof kBaudRates / sizeof kBaudRates[0]);

// Where `rate` stands in kBaudRates, or -1 for a rate Pelorin does not offer.
inline int baudRateIndex(uint32_t rate)
{
    for (int i = 0; i < kBaudRateCount; ++i)
        if (kBaudRates[i] == rate)
            return i;
    return -1;
}
