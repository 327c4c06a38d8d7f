// Desktop NMEA decoder throughput: a generated 10 MB stream of a receiver's 1 Hz sentence
// mix (GGA, GLL, GSA, three GSV, RMC, VTG, ZDA) goes through feed + poll on one core, in
// chunks the size a serial read delivers, with the hooks the desktop program registers
// (the satellite table's onSky included).
// Prints MB/s, sentences/s and heap allocations per sentence (which must be 0: the
// decoder runs in the UI thread's poll every 100 ms and allocates nothing).
//
//   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C build bench/decoder_bench && build/bench/decoder_bench
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "nmea_decoder.h"

// Every heap allocation of this program passes through here, so allocations made while
// decoding are counted whoever makes them.
static std::atomic<uint64_t> allocationCount{0};

void* operator new(std::size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr size_t kStreamBytes = 10u * 1024u * 1024u;
constexpr size_t kChunkBytes = 1024;  // below the ring's 2047, as a 100 ms poll would see
constexpr int kRuns = 5;

void appendSentence(std::string& stream, const char* body)
{
    unsigned sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char line[128];
    std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    stream += line;
}

// One second of receiver output; time, position and signal levels move from second to
// second so no two seconds are alike.
size_t appendSecond(std::string& stream, unsigned second)
{
    const unsigned hh = (second / 3600) % 24, mm = (second / 60) % 60, ss = second % 60;
    const double lat = 5223.4410 + (second % 5000) * 0.0003;
    const double lon = 452.7630 + (second % 7000) * 0.0005;
    const unsigned s = second % 7;
    char body[112];
    std::snprintf(body, sizeof body,
                  "GPGGA,%02u%02u%02u.00,%09.4f,N,%010.4f,E,1,08,1.02,12.6,M,46.9,M,,", hh, mm, ss,
                  lat, lon);
    appendSentence(stream, body);
    std::snprintf(body, sizeof body, "GPGLL,%09.4f,N,%010.4f,E,%02u%02u%02u.00,A,A", lat, lon, hh,
                  mm, ss);
    appendSentence(stream, body);
    appendSentence(stream, "GPGSA,A,3,03,06,09,12,14,19,22,28,,,,,1.84,1.02,1.53");
    std::snprintf(body, sizeof body,
                  "GPGSV,3,1,11,03,62,112,%02u,06,48,051,41,09,33,276,38,12,20,310,33", 40 + s);
    appendSentence(stream, body);
    std::snprintf(body, sizeof body,
                  "GPGSV,3,2,11,14,71,199,47,17,09,025,,19,15,140,%02u,22,41,237,40", 20 + s);
    appendSentence(stream, body);
    appendSentence(stream, "GPGSV,3,3,11,25,05,088,,28,27,173,31,31,12,342,22");
    std::snprintf(body, sizeof body,
                  "GPRMC,%02u%02u%02u.00,A,%09.4f,N,%010.4f,E,3.2,%.1f,241226,1.1,E,A", hh, mm, ss,
                  lat, lon, 40.0 + s);
    appendSentence(stream, body);
    std::snprintf(body, sizeof body, "GPVTG,%.1f,T,%.1f,M,3.2,N,5.9,K,A", 40.0 + s, 38.9 + s);
    appendSentence(stream, body);
    std::snprintf(body, sizeof body, "GPZDA,%02u%02u%02u.00,24,12,2026,00,00", hh, mm, ss);
    appendSentence(stream, body);
    return 9;
}

// What the desktop program's hooks would do, reduced to keeping the values alive.
uint64_t sentencesSeen = 0;
double checksum = 0;

}  // namespace

int main()
{
    std::string stream;
    stream.reserve(kStreamBytes + 1024);
    size_t sentences = 0;
    for (unsigned second = 0; stream.size() < kStreamBytes; ++second)
        sentences += appendSecond(stream, second);

    NmeaDecoder decoder;
    decoder.logBadChecksum = false;  // the checksum test is part of the work measured
    decoder.onSentence = [](const char*) {
        ++sentencesSeen;
    };
    decoder.onGga = [](const GgaData* gga) {
        checksum += gga->latitude;
    };
    decoder.onGsv = [](const GsvData* gsv) {
        checksum += gsv->slots[0].snr;
    };
    decoder.onRmc = [](const RmcData* rmc) {
        checksum += rmc->courseOverGround;
    };
    decoder.onVtg = [](const VtgData* vtg) {
        checksum += vtg->speedKmh;
    };
    decoder.onSky = [](NmeaDecoder*, const SkyView* sky) {
        checksum += sky->total.inView;
    };

    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    double bestSeconds = 1e9;
    uint64_t allocations = 0;
    for (int run = 0; run < kRuns; ++run) {
        sentencesSeen = 0;
        const uint64_t allocationsBefore = allocationCount.load();
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at < stream.size(); at += kChunkBytes) {
            const uint32_t size = static_cast<uint32_t>(std::min(kChunkBytes, stream.size() - at));
            if (!decoder.feed(bytes + at, size)) {
                std::fprintf(stderr, "ring overflow at byte %zu\n", at);
                return 1;
            }
            decoder.poll();
        }
        const auto end = std::chrono::steady_clock::now();
        allocations += allocationCount.load() - allocationsBefore;
        bestSeconds = std::min(bestSeconds, std::chrono::duration<double>(end - start).count());
        if (sentencesSeen != sentences) {
            std::fprintf(stderr, "decoded %llu of %zu sentences\n",
                         static_cast<unsigned long long>(sentencesSeen), sentences);
            return 1;
        }
    }

    const double megabytes = stream.size() / (1024.0 * 1024.0);
    std::printf("decoder_bench: %.1f MB, %zu sentences, best of %d runs\n", megabytes, sentences,
                kRuns);
    std::printf("  throughput   %.1f MB/s\n", megabytes / bestSeconds);
    std::printf("  sentences    %.0f /s\n", sentences / bestSeconds);
    std::printf("  allocations  %.3f per sentence (%llu in all)\n",
                double(allocations) / (double(sentences) * kRuns),
                static_cast<unsigned long long>(allocations));
#ifndef NDEBUG
    std::printf(
        "  (not a Release build: configure with -DCMAKE_BUILD_TYPE=Release for real figures)\n");
#endif
    std::printf("  (check value %.1f)\n", checksum);
    // The figures again in the form tools/bench-all.sh collects.
    std::printf("BENCH decoder.throughput %.1f MB/s\n", megabytes / bestSeconds);
    std::printf("BENCH decoder.sentences %.0f sentences/s\n", sentences / bestSeconds);
    std::printf("BENCH decoder.allocations %.3f per_sentence\n",
                double(allocations) / (double(sentences) * kRuns));
    return allocations == 0 ? 0 : 2;
}
