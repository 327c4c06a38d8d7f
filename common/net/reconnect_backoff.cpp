#include "reconnect_backoff.h"

namespace {

uint32_t doubled(uint32_t ms, uint32_t cap)
{
    return ms > cap / 2 ? cap : ms * 2;
}

}  // namespace

void reconnectBackoffInit(ReconnectBackoff* backoff, uint32_t firstMs, uint32_t longestMs,
                          uint32_t steadyMs, uint32_t steadyBytes)
{
    backoff->firstMs = firstMs == 0 ? 1 : firstMs;
    backoff->longestMs = longestMs < backoff->firstMs ? backoff->firstMs : longestMs;
    backoff->steadyMs = steadyMs;
    backoff->steadyBytes = steadyBytes;
    backoff->nextMs = backoff->firstMs;
    backoff->connected = false;
    backoff->dataSeen = false;
    backoff->steady = false;
    backoff->firstDataAt = 0;
    backoff->bytes = 0;
}

void reconnectBackoffConnected(ReconnectBackoff* backoff)
{
    backoff->connected = true;
    backoff->dataSeen = false;
    backoff->steady = false;
    backoff->firstDataAt = 0;
    backoff->bytes = 0;
}

void reconnectBackoffData(ReconnectBackoff* backoff, uint32_t nowTicks, uint32_t count)
{
    if (!backoff->connected || count == 0)
        return;
    if (!backoff->dataSeen) {
        backoff->dataSeen = true;
        backoff->firstDataAt = nowTicks;
    }
    const uint32_t room = UINT32_MAX - backoff->bytes;
    backoff->bytes += count < room ? count : room;
    // Unsigned difference: right across a wrap of the ticks.
    if (nowTicks - backoff->firstDataAt >= backoff->steadyMs)
        backoff->steady = true;
    if (backoff->steadyBytes > 0 && backoff->bytes >= backoff->steadyBytes)
        backoff->steady = true;
}

uint32_t reconnectBackoffDisconnected(ReconnectBackoff* backoff)
{
    if (backoff->connected && backoff->steady)
        backoff->nextMs = backoff->firstMs;
    backoff->connected = false;
    backoff->dataSeen = false;
    backoff->steady = false;
    backoff->bytes = 0;
    const uint32_t wait = backoff->nextMs;
    backoff->nextMs = doubled(backoff->nextMs, backoff->longestMs);
    return wait;
}
