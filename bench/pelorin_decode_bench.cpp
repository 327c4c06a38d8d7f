// Pelorin's decode path on the real-world mix (nmea_mix.h), side by side on the same bytes:
// the decoder core alone, then with the bodies the program runs per sentence: the
// dashboard's hooks (readings, slow-line watch, satellite table and sky) and the sentence
// log's append as the log follows the stream. Fed in 1024-byte chunks and polled, as the
// serial reader and the poll see it; the checksum is tested and bad lines taken, as the
// program does. Prints the median MB/s of several runs and heap allocations (must be 0).
//
//   cmake --preset native -B build/native && ninja -C build/native pelorin_decode_bench
//   build/native/bench/pelorin_decode_bench
#include <cstdio>

#include "bench_support.h"
#include "dashboard_readings.h"
#include "log_lines.h"
#include "nmea_decoder.h"
#include "nmea_mix.h"

namespace {

constexpr size_t kStreamBytes = 10u * 1024u * 1024u;
constexpr size_t kChunkBytes = 1024;

uint64_t sentences = 0;
uint32_t areasChanged = 0;
uint32_t clockMs = 0;
LogLines logLines;
DashboardReadings readings;

void countSentence(const char*)
{
    ++sentences;
}

// The program's log hook, less the window: the line into the log, the newest selected.
void logSentence(const char* line)
{
    ++sentences;
    logLines.append(line, logLineLength(line));
    logLines.followNewest();
}

uint32_t readClock()
{
    return clockMs += 3;
}

void noteChanged(uint32_t areas)
{
    areasChanged |= areas;
}

bool decodeAll(NmeaDecoder& decoder, const std::string& stream)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t at = 0; at < stream.size(); at += kChunkBytes) {
        const size_t size = stream.size() - at < kChunkBytes ? stream.size() - at : kChunkBytes;
        if (!decoder.feed(bytes + at, static_cast<uint32_t>(size)))
            return false;
        decoder.poll();
    }
    return true;
}

void report(const char* name, const bench::Figure& f, uint64_t perRun)
{
    std::printf("  %-12s %7.1f MB/s  (runs %.1f .. %.1f)  %llu sentences  %.3f allocations each\n",
                name, f.megabytesPerSecond, f.lowest, f.highest,
                static_cast<unsigned long long>(perRun),
                perRun ? double(f.allocations) / double(perRun * bench::kRuns) : 0.0);
    std::printf("BENCH pelorin_decode.%s.throughput %.1f MB/s\n", name, f.megabytesPerSecond);
    std::printf("BENCH pelorin_decode.%s.allocations %.3f per_sentence\n", name,
                perRun ? double(f.allocations) / double(perRun * bench::kRuns) : 0.0);
}

}  // namespace

int main()
{
    const std::string stream = nmea_mix::realWorldMix(kStreamBytes);
    std::printf("pelorin_decode_bench: %.1f MB of the real-world mix, median of %d runs\n",
                stream.size() / (1024.0 * 1024.0), bench::kRuns);

    static NmeaDecoder core;
    core.logBadChecksum = true;
    core.onSentence = countSentence;
    uint64_t coreSentences = 0;
    const bench::Figure alone = bench::measure(stream.size(), [&] {
        sentences = 0;
        decodeAll(core, stream);
        coreSentences = sentences;
    });
    report("core", alone, coreSentences);

    dashboardReadings = &readings;
    dashboardClock = readClock;
    dashboardChanged = noteChanged;
    noteConnection(readings, true, 0);
    // The dashboard's hooks without the log, to tell the two apart.
    static NmeaDecoder dashboard;
    dashboard.logBadChecksum = true;
    installDashboardHooks(dashboard, countSentence);
    uint64_t dashboardSentences = 0;
    const bench::Figure hooks = bench::measure(stream.size(), [&] {
        sentences = 0;
        decodeAll(dashboard, stream);
        dashboardSentences = sentences;
    });
    report("dashboard", hooks, dashboardSentences);

    static NmeaDecoder program;
    program.logBadChecksum = true;
    installDashboardHooks(program, logSentence);
    uint64_t bodySentences = 0;
    const bench::Figure bodies = bench::measure(stream.size(), [&] {
        sentences = 0;
        decodeAll(program, stream);
        bodySentences = sentences;
    });
    report("bodies", bodies, bodySentences);
    std::printf("  (check %u %d %s)\n", areasChanged, readings.sky.total.inView,
                logLines.text(logLines.count() - 1));
#ifndef NDEBUG
    std::printf("  (not an optimised build: the figures mean nothing)\n");
#endif
    if (coreSentences == 0 || coreSentences != bodySentences ||
        coreSentences != dashboardSentences) {
        std::fprintf(stderr, "the two paths took %llu and %llu sentences\n",
                     static_cast<unsigned long long>(coreSentences),
                     static_cast<unsigned long long>(bodySentences));
        return 1;
    }
    return alone.allocations == 0 && hooks.allocations == 0 && bodies.allocations == 0 ? 0 : 2;
}
