// Orvane's decode path on the real-world mix (nmea_mix.h), side by side on the same bytes:
// the NMEA parser alone (through the receive dispatcher, in the reader's 2047-byte chunks),
// then with the bodies the program's handlers run: the navigation feed and its texts, each
// row's text compared with what the view shows (widened only when it changed), every
// sentence made a line of the development view's message list and the chunk's lines handed
// over at its end, the satellite tables copied for the signal view. Prints the median MB/s
// of several runs and heap allocations (must be 0).
//
//   cmake --preset native -B build/native && ninja -C build/native orvane_decode_bench
//   build/native/bench/orvane_decode_bench
#include <cstdio>
#include <cstring>

#include "bench_support.h"
#include "message_batch.h"
#include "message_line.h"
#include "navigation_feed.h"
#include "nmea_mix.h"
#include "receive_dispatch.h"
#include "shown_texts.h"

namespace {

constexpr size_t kStreamBytes = 10u * 1024u * 1024u;
constexpr size_t kChunkBytes = 2047;

uint64_t sentences = 0;
uint64_t rowsChanged = 0;
uint64_t linesTaken = 0;
int64_t hostMs = 0;

class IdlePort : public PortControl {
public:
    bool setBaudRate(int32_t) override
    {
        return true;
    }
    void purgeReceiveQueue() override {}
};

// The program's bodies, less the windows.
NavigationFeed feed;
GsvRecord gpsTable;
SkyTable skyTable;
ShownTexts shownTexts;
wchar_t shownWide[kUsedListTextSize];
MessageBatch batch;

// The view's setText: the row's text widened for its control only when it changed.
template <size_t N>
void setText(int index, const char (&text)[N])
{
    if (!shownTexts.change(index, text, N))
        return;
    size_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i)
        shownWide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    shownWide[i] = L'\0';
    ++rowsChanged;
}

void showTexts(const NavigationTexts& t, void*)
{
    if (t.rows & RowPosition)
        setText(0, t.position);
    if (t.rows & RowVelocity)
        setText(1, t.velocity);
    if (t.rows & RowLatitude)
        setText(2, t.latitude);
    if (t.rows & RowLongitude)
        setText(3, t.longitude);
    if (t.rows & RowAltitude)
        setText(4, t.altitude);
    if (t.rows & RowSpeed)
        setText(5, t.speed);
    if (t.rows & RowHeading)
        setText(6, t.heading);
    if (t.rows & RowDate)
        setText(7, t.date);
    if (t.rows & RowTime)
        setText(8, t.time);
    if (t.rows & RowSatsUsed)
        setText(9, t.satsUsed);
    if (t.rows & RowHdop)
        setText(10, t.hdop);
    if (t.rows & RowUsedList)
        setText(11, t.usedSatellites);
}

void listText(const char* text)
{
    const int length = messageLineLength(ProtocolNmea, text);
    if (length >= 0)
        batch.add(text, length);
}

// The chunk's end: the list takes the batch, each line widened as it goes in.
void takeBatch()
{
    wchar_t wide[kMessageLineChars + 1];
    for (int i = 0; i < batch.count(); ++i) {
        widenMessageLine(batch.line(i), batch.length(i), wide);
        linesTaken += wide[0] != L'\0';
    }
    batch.clear();
}

void installProgramBodies(NmeaStreamParser& nmea)
{
    feed.setSink(showTexts, nullptr);
    nmea.onGga = [](NmeaStreamParser&, GgaRecord r) {
        feed.onGga(r);
    };
    nmea.onGsa = [](NmeaStreamParser&, GsaRecord r) {
        feed.onGsa(r);
    };
    nmea.onGsv = [](NmeaStreamParser&, GsvRecord r) {
        gpsTable = r;
    };
    nmea.onRmc = [](NmeaStreamParser&, RmcRecord r) {
        feed.onRmc(r, hostMs += 100);
    };
    nmea.onVtg = [](NmeaStreamParser&, VtgRecord r) {
        feed.onVtg(r);
    };
    nmea.onZda = [](NmeaStreamParser&, ZdaRecord r) {
        feed.onZda(r, hostMs += 100);
    };
    nmea.onSky = [](NmeaStreamParser&, const SkyTable& sky) {
        feed.onSky(sky);
        skyTable = sky;
    };
    nmea.onSentence = [](NmeaStreamParser&, const char* line) {
        listText(line);
    };
    nmea.onGoodSentence = [](NmeaStreamParser&) {
        ++sentences;
    };
}

void decodeAll(ReceiveDispatcher& dispatcher, const std::string& stream, bool bodies)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t at = 0; at < stream.size(); at += kChunkBytes) {
        const size_t length = stream.size() - at < kChunkBytes ? stream.size() - at : kChunkBytes;
        dispatcher.dispatchReceived(ProtocolNmea, bytes + at, length);
        if (bodies)
            takeBatch();
    }
}

void report(const char* name, const bench::Figure& f, uint64_t perRun)
{
    const double perSentence = perRun ? double(f.allocations) / double(perRun * bench::kRuns) : 0.0;
    std::printf("  %-12s %7.1f MB/s  (runs %.1f .. %.1f)  %llu sentences  %.3f allocations each\n",
                name, f.megabytesPerSecond, f.lowest, f.highest,
                static_cast<unsigned long long>(perRun), perSentence);
    std::printf("BENCH orvane_decode.%s.throughput %.1f MB/s\n", name, f.megabytesPerSecond);
    std::printf("BENCH orvane_decode.%s.allocations %.3f per_sentence\n", name, perSentence);
}

}  // namespace

int main()
{
    const std::string stream = nmea_mix::realWorldMix(kStreamBytes);
    std::printf("orvane_decode_bench: %.1f MB of the real-world mix, median of %d runs\n",
                stream.size() / (1024.0 * 1024.0), bench::kRuns);
    static IdlePort port;

    // The parsers are the program's global singletons; static here as well.
    static NmeaStreamParser coreNmea;
    static SirfStreamParser coreSirf;
    coreNmea.onGoodSentence = [](NmeaStreamParser&) {
        ++sentences;
    };
    ReceiveDispatcher core(coreNmea, coreSirf, port);
    uint64_t coreSentences = 0;
    const bench::Figure alone = bench::measure(stream.size(), [&] {
        sentences = 0;
        decodeAll(core, stream, false);
        coreSentences = sentences;
    });
    report("core", alone, coreSentences);

    static NmeaStreamParser nmea;
    static SirfStreamParser sirf;
    installProgramBodies(nmea);
    ReceiveDispatcher program(nmea, sirf, port);
    uint64_t bodySentences = 0;
    const bench::Figure bodies = bench::measure(stream.size(), [&] {
        sentences = 0;
        decodeAll(program, stream, true);
        bodySentences = sentences;
    });
    report("bodies", bodies, bodySentences);
    std::printf("  (check %llu %llu %d)\n", static_cast<unsigned long long>(rowsChanged),
                static_cast<unsigned long long>(linesTaken), skyTable.inView);
#ifndef NDEBUG
    std::printf("  (not an optimised build: the figures mean nothing)\n");
#endif
    if (coreSentences == 0 || coreSentences != bodySentences) {
        std::fprintf(stderr, "the two paths took %llu and %llu sentences\n",
                     static_cast<unsigned long long>(coreSentences),
                     static_cast<unsigned long long>(bodySentences));
        return 1;
    }
    return alone.allocations == 0 && bodies.allocations == 0 ? 0 : 2;
}
