// Handheld receive throughput: a generated 10 MB NMEA stream (1 Hz mix of GGA, GLL, GSA,
// three GSV, RMC, VTG), a generated 10 MB multi-GNSS NMEA stream (GN position sentences,
// GNGSA with 4.11 system ids, GPS GSV on two signals, GLONASS, Galileo and BeiDou GSV, the
// sky table handler installed) and a generated 10 MB SiRF binary stream (messages 2 and 4 at
// 1 Hz) go through dispatchReceived on one core, in 2047-byte chunks (the reader thread's
// largest read), with handlers installed in the slots the program fills. Prints MB/s, units
// (sentences or frames) per second and heap allocations per unit (expected 0: decoding runs
// on the reader thread and allocates nothing).
//
//   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C build bench/handheld_bench && build/bench/handheld_bench
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "receive_dispatch.h"

// Every heap allocation of this program is counted (bench_support.h), so allocations made
// while decoding are counted whoever makes them.
#include "bench_support.h"

namespace {

constexpr size_t kStreamBytes = 10u * 1024u * 1024u;
constexpr size_t kChunkBytes = 2047;
constexpr int kRuns = 5;

using Bytes = std::vector<uint8_t>;

void appendSentence(Bytes& stream, const char* body)
{
    unsigned sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char line[160];
    const int length = std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    stream.insert(stream.end(), line, line + length);
}

// One second of NMEA output; time, position and signal levels move from second to second.
void appendNmeaSecond(Bytes& stream, unsigned second)
{
    const unsigned h = second / 3600 % 24, m = second / 60 % 60, s = second % 60;
    char body[160];
    std::snprintf(body, sizeof body,
                  "GPGGA,%02u%02u%02u.000,4807.%04u,N,01131.%04u,E,1,07,0.9,%u.4,M,46.9,M,,", h, m,
                  s, second % 10000, (second * 7) % 10000, 500 + second % 100);
    appendSentence(stream, body);
    std::snprintf(body, sizeof body, "GPGLL,4807.%04u,N,01131.%04u,E,%02u%02u%02u.000,A",
                  second % 10000, (second * 7) % 10000, h, m, s);
    appendSentence(stream, body);
    appendSentence(stream, "GPGSA,A,3,04,05,09,12,24,29,30,,,,,,2.5,1.3,2.1");
    std::snprintf(body, sizeof body,
                  "GPGSV,3,1,11,04,40,083,%02u,05,17,308,41,09,07,344,39,12,77,090,45",
                  30 + second % 20);
    appendSentence(stream, body);
    appendSentence(stream, "GPGSV,3,2,11,24,10,120,20,29,05,200,17,30,60,030,45,31,01,010,12");
    appendSentence(stream, "GPGSV,3,3,11,02,33,009,28,06,15,010,29,07,10,011,19");
    std::snprintf(body, sizeof body,
                  "GPRMC,%02u%02u%02u.000,A,4807.%04u,N,01131.%04u,E,0.%u,54.7,241226,,", h, m, s,
                  second % 10000, (second * 7) % 10000, second % 10);
    appendSentence(stream, body);
    appendSentence(stream, "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
}

// One second of a modern multi-GNSS receiver (NMEA 4.11).
void appendMultiGnssSecond(Bytes& stream, unsigned second)
{
    const unsigned h = second / 3600 % 24, m = second / 60 % 60, s = second % 60;
    char body[160];
    std::snprintf(body, sizeof body,
                  "GNRMC,%02u%02u%02u.00,A,4807.%05u,N,01131.%05u,E,0.%u,54.7,241226,,,A,V", h, m,
                  s, second % 100000, (second * 7) % 100000, second % 10);
    appendSentence(stream, body);
    appendSentence(stream, "GNVTG,054.7,T,034.4,M,005.5,N,010.2,K,A");
    std::snprintf(body, sizeof body,
                  "GNGGA,%02u%02u%02u.00,4807.%05u,N,01131.%05u,E,1,24,0.6,%u.4,M,46.9,M,,", h, m,
                  s, second % 100000, (second * 7) % 100000, 500 + second % 100);
    appendSentence(stream, body);
    appendSentence(stream, "GNGSA,A,3,04,05,09,12,24,29,30,,,,,,1.1,0.6,0.9,1");
    appendSentence(stream, "GNGSA,A,3,65,66,72,81,,,,,,,,,1.1,0.6,0.9,2");
    appendSentence(stream, "GNGSA,A,3,07,12,19,27,,,,,,,,,1.1,0.6,0.9,3");
    appendSentence(stream, "GNGSA,A,3,06,09,16,,,,,,,,,,1.1,0.6,0.9,4");
    std::snprintf(body, sizeof body,
                  "GPGSV,2,1,08,04,40,083,%02u,05,17,308,41,09,07,344,39,12,77,090,45,1",
                  30 + second % 20);
    appendSentence(stream, body);
    appendSentence(stream, "GPGSV,2,2,08,24,10,120,20,29,05,200,17,30,60,030,45,31,01,010,12,1");
    appendSentence(stream, "GPGSV,1,1,04,04,40,083,38,05,17,308,35,09,07,344,31,12,77,090,40,8");
    appendSentence(stream, "GLGSV,2,1,06,65,45,050,42,66,72,310,45,72,15,290,33,74,08,180,,1");
    appendSentence(stream, "GLGSV,2,2,06,81,55,010,44,82,40,250,43,1");
    appendSentence(stream, "GAGSV,1,1,04,07,50,120,41,12,30,220,38,19,20,020,33,27,70,170,45,7");
    appendSentence(stream, "GBGSV,1,1,03,06,55,190,38,09,40,230,36,16,70,010,41,1");
    std::snprintf(body, sizeof body, "GNGLL,4807.%05u,N,01131.%05u,E,%02u%02u%02u.00,A,A",
                  second % 100000, (second * 7) % 100000, h, m, s);
    appendSentence(stream, body);
}

void putWire(Bytes& payload, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        payload[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

void appendFrame(Bytes& stream, const Bytes& payload)
{
    uint32_t sum = 0;
    for (uint8_t b : payload)
        sum += b;
    const size_t length = payload.size();
    const uint8_t header[4] = {0xA0, 0xA2, static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length)};
    stream.insert(stream.end(), header, header + 4);
    stream.insert(stream.end(), payload.begin(), payload.end());
    const uint8_t trailer[4] = {static_cast<uint8_t>((sum & 0x7FFF) >> 8),
                                static_cast<uint8_t>(sum & 0xFF), 0xB0, 0xB3};
    stream.insert(stream.end(), trailer, trailer + 4);
}

// One second of SiRF output: messages 2 and 4.
void appendSirfSecond(Bytes& stream, unsigned second, Bytes& nav, Bytes& tracker)
{
    const uint32_t hundredths = (second % 604800u) * 100u;
    nav[0] = 2;
    putWire(nav, 1, static_cast<uint32_t>(-2700000 - static_cast<int>(second % 1000)), 4);
    putWire(nav, 5, static_cast<uint32_t>(-4300000 + static_cast<int>(second % 777)), 4);
    putWire(nav, 9, 3850000u + second % 333, 4);
    putWire(nav, 13, second % 16, 2);
    nav[20] = 6;
    nav[21] = 2;
    putWire(nav, 22, 1200, 2);
    putWire(nav, 24, hundredths, 4);
    nav[28] = 7;
    for (int i = 0; i < 12; ++i)
        nav[29 + i] = static_cast<uint8_t>(i < 7 ? 2 + 3 * i : 0);
    appendFrame(stream, nav);

    tracker[0] = 4;
    putWire(tracker, 1, 1200, 2);
    putWire(tracker, 3, hundredths, 4);
    tracker[7] = 12;
    for (int c = 0; c < 12; ++c) {
        uint8_t* block = &tracker[8 + 15 * c];
        block[0] = static_cast<uint8_t>(c < 9 ? 2 + 3 * c : 0);
        block[1] = static_cast<uint8_t>((second + 10 * c) % 240);
        block[2] = static_cast<uint8_t>(20 + c);
        block[3] = 0xBF;
        block[4] = 0x01;
        for (int i = 0; i < 10; ++i) {
            block[5 + i] = static_cast<uint8_t>(c < 9 ? 25 + (second + i + c) % 20 : 0);
        }
    }
    appendFrame(stream, tracker);
}

// What the program's handlers keep; volatile stores so the work is not optimised away.
volatile uint64_t handledUnits = 0;
volatile double lastValue = 0;
GsvRecord nmeaSatelliteTable;
SkyTable skyTable;
TrackerRecord sirfSatelliteTable;

void installHandlers(NmeaStreamParser& nmea, SirfStreamParser& sirf)
{
    nmea.onGga = [](NmeaStreamParser&, GgaRecord r) {
        lastValue = r.latitude + r.time.seconds;
    };
    nmea.onGsa = [](NmeaStreamParser&, GsaRecord r) {
        lastValue = r.pdop;
    };
    nmea.onGsv = [](NmeaStreamParser&, GsvRecord r) {
        nmeaSatelliteTable = r;
    };
    nmea.onFixChange = [](NmeaStreamParser&, bool) {
    };
    nmea.onRmc = [](NmeaStreamParser&, RmcRecord r) {
        lastValue = r.speedKnots;
    };
    // The view copies the table under its lock, once per epoch.
    nmea.onSky = [](NmeaStreamParser&, const SkyTable& sky) {
        skyTable = sky;
    };
    nmea.onSentence = [](NmeaStreamParser&, const char* line) {
        lastValue = line[1];
    };
    nmea.onNoStart = [](NmeaStreamParser&) {
    };
    nmea.onGoodSentence = [](NmeaStreamParser&) {
        handledUnits = handledUnits + 1;
    };
    sirf.onFixChange = [](SirfStreamParser&, bool) {
    };
    sirf.onText = [](SirfStreamParser&, const char* text) {
        lastValue = text[0];
    };
    sirf.onNoSync = [](SirfStreamParser&) {
    };
    sirf.onGoodFrame = [](SirfStreamParser&) {
        handledUnits = handledUnits + 1;
    };
    sirf.onNavData = [](SirfStreamParser&, NavDataRecord r) {
        lastValue = r.x + r.seconds;
    };
    sirf.onTracker = [](SirfStreamParser&, TrackerRecord r) {
        sirfSatelliteTable = r;
    };
}

class IdlePort : public PortControl {
public:
    bool setBaudRate(int32_t) override
    {
        return true;
    }
    void purgeReceiveQueue() override {}
};

struct Result {
    double megabytesPerSecond;
    double unitsPerSecond;
    uint64_t units;
    uint64_t allocations;
};

Result measure(int32_t mode, const Bytes& stream)
{
    // The parsers are the program's global singletons; static here as well (they hold 12 KB).
    static NmeaStreamParser nmea;
    static SirfStreamParser sirf;
    static IdlePort port;
    installHandlers(nmea, sirf);
    ReceiveDispatcher dispatcher(nmea, sirf, port);
    Result best{0, 0, 0, 0};
    for (int run = 0; run < kRuns; ++run) {
        handledUnits = 0;
        const uint64_t allocationsBefore = benchAllocations.load();
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at < stream.size(); at += kChunkBytes) {
            const size_t length =
                stream.size() - at < kChunkBytes ? stream.size() - at : kChunkBytes;
            dispatcher.dispatchReceived(mode, stream.data() + at, length);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const uint64_t allocations = benchAllocations.load() - allocationsBefore;
        const double seconds = elapsed.count();
        const double rate = static_cast<double>(stream.size()) / (1024.0 * 1024.0) / seconds;
        if (rate > best.megabytesPerSecond) {
            best = {rate, static_cast<double>(handledUnits) / seconds, handledUnits, allocations};
        }
    }
    return best;
}

void report(const char* name, const Result& r)
{
    std::printf("%-6s %8.1f MB/s  %10.0f units/s  %8llu units  %.3f allocations/unit\n", name,
                r.megabytesPerSecond, r.unitsPerSecond, static_cast<unsigned long long>(r.units),
                r.units ? static_cast<double>(r.allocations) / static_cast<double>(r.units) : 0.0);
    // The figures again in the form tools/bench-all.sh collects.
    std::printf("BENCH handheld.%s.throughput %.1f MB/s\n", name, r.megabytesPerSecond);
    std::printf("BENCH handheld.%s.units %.0f units/s\n", name, r.unitsPerSecond);
    std::printf("BENCH handheld.%s.allocations %.3f per_unit\n", name,
                r.units ? static_cast<double>(r.allocations) / static_cast<double>(r.units) : 0.0);
}

}  // namespace

int main()
{
    Bytes nmeaStream;
    nmeaStream.reserve(kStreamBytes + 1024);
    for (unsigned second = 0; nmeaStream.size() < kStreamBytes; ++second) {
        appendNmeaSecond(nmeaStream, second);
    }
    Bytes sirfStream;
    sirfStream.reserve(kStreamBytes + 1024);
    Bytes nav(41, 0);
    Bytes tracker(188, 0);
    for (unsigned second = 0; sirfStream.size() < kStreamBytes; ++second) {
        appendSirfSecond(sirfStream, second, nav, tracker);
    }
    std::printf("dispatchReceived, %zu-byte chunks, best of %d runs\n", kChunkBytes, kRuns);
    report("NMEA", measure(ProtocolNmea, nmeaStream));
    {
        Bytes gnssStream;
        gnssStream.reserve(kStreamBytes + 2048);
        for (unsigned second = 0; gnssStream.size() < kStreamBytes; ++second) {
            appendMultiGnssSecond(gnssStream, second);
        }
        report("GNSS", measure(ProtocolNmea, gnssStream));
    }
    report("SiRF", measure(ProtocolSirf, sirfStream));
    return 0;
}
