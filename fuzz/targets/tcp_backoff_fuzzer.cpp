// The network source's reconnect wait on any sequence of attempts, connections, data and
// drops, with settings and ticks (wraps included) chosen by the fuzzer. After each drop:
// the wait is within [first, cap]; it is the first wait again only after a connection that
// was steady by this file's own account (data flowing for the steady time, or the steady
// byte count); otherwise it is the previous wait doubled, held at the cap, so it never
// shrinks without data having flowed.
#include <cstdint>

#include "fuzz_support.h"
#include "reconnect_backoff.h"

namespace {

// The expected connection state, kept apart from the core's.
struct Model {
    bool connected = false;
    bool dataSeen = false;
    uint32_t firstDataAt = 0;
    uint64_t bytes = 0;
    bool steady = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    const uint32_t first = in.take(2);
    const uint32_t longest = in.take(1) == 0xFF ? in.take(4) : in.take(3);
    const uint32_t steadyMs = in.take(2);
    const uint32_t steadyBytes = in.take(1) & 1 ? in.take(3) : 0;

    ReconnectBackoff backoff;
    reconnectBackoffInit(&backoff, first, longest, steadyMs, steadyBytes);
    const uint32_t low = first == 0 ? 1 : first;
    const uint32_t cap = longest < low ? low : longest;
    FUZZ_CHECK(backoff.firstMs == low && backoff.longestMs == cap);

    Model model;
    uint32_t ticks = in.take(4);
    uint32_t previousWait = 0;  // 0: no drop yet
    for (int step = 0; step < 512 && !in.done(); ++step) {
        switch (in.take(1) % 4) {
        case 0:
            reconnectBackoffConnected(&backoff);
            model = Model{};
            model.connected = true;
            break;
        case 1:
        case 2: {
            const uint32_t advance = in.take(1) & 0x80 ? in.take(4) : in.take(2);
            ticks += advance;
            const uint32_t count = in.take(1) & 0x80 ? in.take(4) : in.take(2);
            reconnectBackoffData(&backoff, ticks, count);
            if (model.connected && count > 0) {
                if (!model.dataSeen) {
                    model.dataSeen = true;
                    model.firstDataAt = ticks;
                }
                model.bytes += count;
                if (ticks - model.firstDataAt >= steadyMs)
                    model.steady = true;
                if (steadyBytes > 0 && model.bytes >= steadyBytes)
                    model.steady = true;
            }
            break;
        }
        case 3: {
            const uint32_t wait = reconnectBackoffDisconnected(&backoff);
            FUZZ_CHECK(wait >= low && wait <= cap);
            if (model.steady) {
                FUZZ_CHECK(model.dataSeen);
                FUZZ_CHECK(wait == low);
            } else if (previousWait == 0) {
                FUZZ_CHECK(wait == low);
            } else {
                const uint64_t grown = static_cast<uint64_t>(previousWait) * 2;
                FUZZ_CHECK(wait == (grown > cap ? cap : grown));
                FUZZ_CHECK(wait >= previousWait);
            }
            previousWait = wait;
            model = Model{};
            break;
        }
        }
        FUZZ_CHECK(backoff.nextMs >= low && backoff.nextMs <= cap);
    }
    return 0;
}
