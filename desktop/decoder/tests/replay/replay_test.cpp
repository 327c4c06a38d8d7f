// Replays receiver captures of our own through the decoder and compares the complete
// sequence of hook calls and records with the checked-in transcripts in expected/. Any
// change of behaviour, however small, shows as a difference.
//
// After a reviewed change of behaviour, regenerate the transcripts and review the diff:
//   PELORIN_UPDATE_GOLDENS=1 ctest -R Replay      (or run decoder_replay_tests)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "nmea_decoder.h"
#include "transcript.h"

namespace {

const std::string kReplayDir = PELORIN_REPLAY_DIR;

bool updatingGoldens()
{
    const char* value = std::getenv("PELORIN_UPDATE_GOLDENS");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

std::string readFile(const std::string& path, bool& found)
{
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(static_cast<bool>(out)) << "cannot write " << path;
}

bool feedBytes(NmeaDecoder& decoder, const std::string& bytes, size_t at, size_t count)
{
    return decoder.feed(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                        static_cast<uint32_t>(count));
}

// Chunks that always fit in the ring, each polled at once: nothing is lost, so how the
// bytes are cut must not matter.
std::string decodedInChunks(const std::string& capture, bool logBadChecksum,
                            const std::vector<size_t>& chunkSizes)
{
    std::string transcript;
    replay::currentTranscript() = &transcript;
    NmeaDecoder decoder;
    decoder.logBadChecksum = logBadChecksum;
    replay::recordAllHooks(decoder);
    size_t at = 0;
    for (size_t i = 0; at < capture.size(); ++i) {
        const size_t n = std::min(chunkSizes[i % chunkSizes.size()], capture.size() - at);
        if (!feedBytes(decoder, capture, at, n))
            replay::line("feed overflowed");
        decoder.poll();
        at += n;
    }
    replay::appendf(transcript, "end inSentence %d lineLength %d lineError %d\n",
                    decoder.inSentence ? 1 : 0, static_cast<int>(decoder.lineLength),
                    static_cast<int>(decoder.lineError));
    replay::currentTranscript() = nullptr;
    return transcript;
}

// A reader that outruns the poll: large chunks, a poll after every second one, so the
// ring fills and the rest of a chunk is dropped.
std::string decodedWithOverflow(const std::string& capture)
{
    std::string transcript;
    replay::currentTranscript() = &transcript;
    NmeaDecoder decoder;
    decoder.logBadChecksum = true;
    replay::recordAllHooks(decoder);
    constexpr size_t kChunk = 1500;
    size_t at = 0;
    for (int i = 0; at < capture.size(); ++i) {
        const size_t n = std::min(kChunk, capture.size() - at);
        const bool stored = feedBytes(decoder, capture, at, n);
        replay::appendf(transcript, "feed %zu at %zu: %s, ring holds %u\n", n, at,
                        stored ? "stored" : "overflowed", decoder.ReceiveRing.size());
        at += n;
        if (i % 2 == 1 || at == capture.size())
            replay::appendf(transcript, "poll: %s\n", decoder.poll() ? "lines" : "no line");
    }
    replay::currentTranscript() = nullptr;
    return transcript;
}

std::string transcriptOf(const std::string& capture)
{
    const std::vector<size_t> serialReads = {64};
    return "== logBadChecksum on (as Pelorin runs)\n" +
           decodedInChunks(capture, true, serialReads) + "== logBadChecksum off\n" +
           decodedInChunks(capture, false, serialReads) + "== ring overflow\n" +
           decodedWithOverflow(capture);
}

// The satellite table of each epoch, kept apart from the hook transcript above so that
// the records and hooks a GPS-only receiver has always produced stay one checked-in text.
std::string skyTranscriptOf(const std::string& capture)
{
    std::string transcript;
    replay::currentTranscript() = &transcript;
    NmeaDecoder decoder;
    decoder.logBadChecksum = true;
    decoder.onSky = replay::onSky;
    for (size_t at = 0; at < capture.size(); at += 64) {
        feedBytes(decoder, capture, at, std::min<size_t>(64, capture.size() - at));
        decoder.poll();
    }
    replay::currentTranscript() = nullptr;
    return transcript;
}

void compareWithGolden(const std::string& name, const std::string& expectedPath,
                       const std::string& actual)
{
    if (updatingGoldens()) {
        writeFile(expectedPath, actual);
        std::printf("rewrote %s\n", expectedPath.c_str());
        return;
    }
    bool found = false;
    const std::string expected = readFile(expectedPath, found);
    ASSERT_TRUE(found) << "no transcript " << expectedPath
                       << "; create it with PELORIN_UPDATE_GOLDENS=1 and review it";
    if (actual != expected) {
        // Point at the first line that differs; the whole text is too long to be useful.
        std::istringstream a(actual), e(expected);
        std::string al, el;
        int lineNumber = 1;
        while (std::getline(a, al) && std::getline(e, el) && al == el)
            ++lineNumber;
        FAIL() << name << ": " << expectedPath << " differs from line " << lineNumber
               << "\n  expected: " << el << "\n  actual:   " << al;
    }
}

// Captures of our own, each in the shape of one kind of receiver or damage.
const char* const kCaptures[] = {
    "gps_sirf_cold_start",         // cold start to first fix, 14 satellites, MSS, ZRQ, PSRF150
    "gps_mediatek_10hz",           // 10 Hz, DGPS fix, its own $PMTK and $GPTXT lines
    "gps_damaged_lines",           // bad, lower-case and missing sums, top-bit bytes, NUL, overlong
    "line_endings",                // LF only, CR CR LF, LF CR
    "ublox_m8_gps_glonass",        // GN position sentences, GP and GL satellites
    "ublox_f9_dual_band",          // NMEA 4.11: signal and system ids, five systems, bare LF
    "quectel_gps_beidou",          // BD talkers, BeiDou 201.., GNS instead of GGA, CR CR LF
    "multi_gnss_mixed_numbering",  // joined mid-group; a fourth DOP after the VDOP; BeiDou
                                   // as 208 in GSA and 8 in GSV, 201 in a GN GSA
};

class ReplayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayTest, TranscriptMatchesTheCheckedInOne)
{
    const std::string name = GetParam();
    bool found = false;
    const std::string capture = readFile(kReplayDir + "/captures/" + name + ".nmea", found);
    ASSERT_TRUE(found) << "capture missing: " << name;
    compareWithGolden(name, kReplayDir + "/expected/" + name + ".txt", transcriptOf(capture));
    compareWithGolden(name, kReplayDir + "/expected/" + name + ".sky.txt",
                      skyTranscriptOf(capture));
}

// However the serial reader cuts the stream, as long as nothing overflows, the hooks and
// records are the same as for the checked-in cut.
TEST_P(ReplayTest, RandomChunkingGivesTheSameTranscript)
{
    const std::string name = GetParam();
    bool found = false;
    const std::string capture = readFile(kReplayDir + "/captures/" + name + ".nmea", found);
    ASSERT_TRUE(found) << name;
    for (bool accept : {true, false}) {
        const std::string reference = decodedInChunks(capture, accept, {64});
        for (unsigned seed = 1; seed <= 25; ++seed) {
            std::mt19937 random(seed);
            std::uniform_int_distribution<size_t> size(1, seed % 2 == 0 ? 9 : 2047);
            std::vector<size_t> sizes(97);
            for (size_t& s : sizes)
                s = size(random);
            EXPECT_EQ(decodedInChunks(capture, accept, sizes), reference)
                << name << " seed " << seed << " accept " << accept;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Captures, ReplayTest, ::testing::ValuesIn(kCaptures),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
