// The replay's pacing and room decision, step by step, with the program's room, the bytes
// due, the speed ("as fast as possible" or not) and seeks all chosen by the fuzzer. A chunk
// never holds more than the room, the bytes due or the chunk limit; a step never stops
// while there is room and bytes are due (unless it is the one chunk of "as fast"); the
// position never passes the end; with room again the replay ends. The clock it shows never
// goes back or past the duration. Durations of any value read as h:mm:ss text.
#include <cstdint>
#include <cwchar>

#include "duration_text.h"
#include "fuzz_support.h"
#include "replay_pacer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    ChunkCutter cut(data, size, 0x9ace);
    ReplayPacer pacer;
    pacer.total = (uint64_t{data[0]} << 8 | data[1]) + data[2] * 8 + data[3];
    // The chunk limit and the rooms mostly at the sizes that matter (the ring's 2047 and the
    // 4096 of a chunk, one byte either side), now and then anything.
    const uint32_t limits[] = {4096, 2047, 8192, 1 + (uint32_t{data[5]} << 4)};
    const uint32_t chunkLimit = limits[data[4] % 4];
    const uint32_t rooms[] = {1, 100, 2046, 2047, 2048, 4095, 4096, 65535};
    const auto pickRoom = [&cut, &rooms]() {
        const uint64_t r = cut.next();
        return (r & 3) == 0 ? static_cast<uint32_t>(cut.chunkSize(5000)) : rooms[(r >> 2) % 8];
    };
    uint64_t clock = 0;
    const uint64_t duration = cut.next() % 100000;
    for (size_t i = 6; i + 1 < size; i += 2) {
        const uint8_t op = data[i];
        const uint8_t value = data[i + 1];
        const bool asFast = (op & 3) == 0;
        uint64_t due = pacer.position + uint64_t{value} * (1 + (op >> 4)) * 37;
        if ((op & 0x0C) == 0x0C)
            due = UINT64_MAX;  // an index whose times are all 0: everything due at once
        if (op == 0xFF)
            pacer.moveTo(cut.next() % (pacer.total + 2));  // a seek, past the end included
        const uint64_t before = pacer.position;
        pacer.beginStep(due, asFast);
        const uint64_t stepDue = asFast ? pacer.total : (due < pacer.total ? due : pacer.total);
        int chunks = 0;
        for (;;) {
            const uint32_t room = (op & 0x30) == 0 ? 0 : pickRoom();
            const uint32_t count = pacer.nextChunk(room, chunkLimit);
            FUZZ_CHECK(count <= room);
            FUZZ_CHECK(count <= chunkLimit);
            FUZZ_CHECK(pacer.position + count <= stepDue);
            if (count == 0) {
                // Stopping with room and bytes due is a stall, unless the one chunk of
                // "as fast" was given.
                FUZZ_CHECK(room == 0 || pacer.position >= stepDue || (asFast && chunks == 1));
                break;
            }
            pacer.delivered(count);
            ++chunks;
            FUZZ_CHECK(chunks <= 1 || !asFast);
            FUZZ_CHECK(static_cast<uint64_t>(chunks) <= stepDue - before);
        }
        FUZZ_CHECK(pacer.position >= before || before > pacer.total);
        FUZZ_CHECK(pacer.position <= pacer.total);
        FUZZ_CHECK(pacer.behind() == (pacer.position < stepDue));
        const uint64_t shown = ReplayPacer::clockAfterStep(
            clock, clock + value * 10, cut.next() % (duration + 2), pacer.behind(), duration);
        FUZZ_CHECK(shown >= clock);
        FUZZ_CHECK(shown <= duration || shown == clock);
        clock = shown;
    }
    // With room at every step the replay ends, in as many steps as chunks it takes.
    const uint64_t stepsNeeded = (pacer.total - pacer.position) / chunkLimit + 2;
    for (uint64_t step = 0; !pacer.finished(); ++step) {
        FUZZ_CHECK(step < stepsNeeded);
        pacer.beginStep(UINT64_MAX, true);
        const uint32_t count = pacer.nextChunk(chunkLimit, chunkLimit);
        FUZZ_CHECK(count > 0);
        pacer.delivered(count);
    }

    // Any duration reads as a time, in its bounds and terminated.
    for (size_t i = 0; i + 8 <= size && i < 64; i += 8) {
        uint64_t milliseconds = 0;
        for (int b = 0; b < 8; ++b)
            milliseconds = milliseconds << 8 | data[i + b];
        wchar_t text[kDurationTextSize + 1];
        text[kDurationTextSize] = L'#';
        const size_t length = formatDuration(milliseconds, text);
        FUZZ_CHECK(length < kDurationTextSize);
        FUZZ_CHECK(text[length] == L'\0' && text[kDurationTextSize] == L'#');
        FUZZ_CHECK(std::wcschr(text, L':') != nullptr || milliseconds >= 1000ull * 86400 * 1000);
    }
    return 0;
}
