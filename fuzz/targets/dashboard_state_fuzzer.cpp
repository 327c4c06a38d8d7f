// The dashboard's state update as the program runs it: the decoder with the program's own
// hook set (installDashboardHooks) on arbitrary serial bytes cut into chunks, a clock that
// moves by chunk, the port opening and closing in between, and after every chunk each
// text the dashboard paints from the readings.
//
// Beyond memory safety it checks what the painting relies on: positions within the globe,
// counts within the table, every text terminated inside its buffer, and a FIX lamp that is
// never lit without a fix or on a closed port.
#include <cmath>
#include <cstring>

#include "dashboard_readings.h"
#include "fuzz_support.h"
#include "nmea_decoder.h"

namespace {

uint32_t clockMs = 0;
uint32_t fuzzClock()
{
    return clockMs;
}
uint32_t changed = 0;
void recordChange(uint32_t areas)
{
    FUZZ_CHECK((areas & ~0x7Fu) == 0);
    changed |= areas;
}
size_t sentences = 0;
void countSentence(const char* line)
{
    FUZZ_CHECK(line != nullptr && (line[0] == '$' || line[0] == '!'));
    ++sentences;
}

void checkTexts(const DashboardReadings& r, uint32_t now)
{
    char text[64];
    if (r.position.known) {
        FUZZ_CHECK(std::fabs(r.latitude) <= 90.0 && std::fabs(r.longitude) <= 180.0);
        FUZZ_CHECK(formatDegrees(r.latitude, true, text, sizeof text));
        FUZZ_CHECK(formatDegrees(r.longitude, false, text, sizeof text));
    }
    formatReceiverStatus(r, now, text, sizeof text);
    FUZZ_CHECK(terminatedWithin(text, sizeof text) && text[0] != '\0');
    formatFixLine(r, text, sizeof text);
    FUZZ_CHECK(terminatedWithin(text, sizeof text));
    formatDopLine(r, text, sizeof text);
    FUZZ_CHECK(terminatedWithin(text, sizeof text));
    // The painting's own buffer is smaller than some texts can be: cut, never overrun.
    char small[12];
    formatFixLine(r, small, sizeof small);
    FUZZ_CHECK(terminatedWithin(small, sizeof small));
    formatReceiverStatus(r, now, small, sizeof small);
    FUZZ_CHECK(terminatedWithin(small, sizeof small));

    // Counts of every constellation: within the merged table, tracked never above in view.
    const int tracked = satellitesTracked(r);
    const int inView = satellitesInView(r);
    FUZZ_CHECK(tracked >= 0 && tracked <= kSkySatelliteCapacity);
    if (r.skyTable.known && r.sky.epoch > 0)
        FUZZ_CHECK(tracked <= inView);
    else
        FUZZ_CHECK(tracked <= kGsvSlotCount);
    FUZZ_CHECK(fixKind(r) <= kFixDifferential);
    if (fixLampLit(r, now))
        FUZZ_CHECK(r.connected && r.fixValid && r.fix.known);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NmeaDecoder decoderOfThisInput;
    DashboardReadings readingsOfThisInput;
    std::memset(&readingsOfThisInput, 0, sizeof readingsOfThisInput);
    NmeaDecoder* const decoder = &decoderOfThisInput;
    DashboardReadings* const readings = &readingsOfThisInput;
    dashboardReadings = readings;
    dashboardClock = fuzzClock;
    dashboardChanged = recordChange;
    installDashboardHooks(*decoder, countSentence);
    decoder->logBadChecksum = (size & 1) != 0;

    ChunkCutter cutter(data, size, 0x5eed);
    clockMs = static_cast<uint32_t>(cutter.next());  // wraps through zero on some inputs
    noteConnection(*readings, true, clockMs);
    size_t at = 0;
    while (at < size) {
        const size_t n = cutter.chunkSize(size - at);
        decoder->feed(data + at, static_cast<uint32_t>(n));
        decoder->poll();
        at += n;
        const uint64_t r = cutter.next();
        clockMs += static_cast<uint32_t>(r % 7000);
        if ((r >> 20) % 29 == 0)
            noteConnection(*readings, !readings->connected, clockMs);
        checkTexts(*readings, clockMs);
    }
    checkTexts(*readings, clockMs + 0x80000000u);
    dashboardReadings = nullptr;
    return 0;
}
