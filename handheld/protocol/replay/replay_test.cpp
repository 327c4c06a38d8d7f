// Replay of recorded receiver output through the handheld's receive path. Each capture in
// captures/ is fed through dispatchReceived in NMEA mode, in SiRF mode and with detection
// started at 4800 (receiver at 38400, and at 4800), and every handler call, record, baud
// step and mode change is written as one line of text. The text must equal the checked-in
// transcript in expected/: any change in what the program sees shows as a diff.
//
// NMEA and SiRF mode are fed in the reader's 2047-byte reads; how the bytes are cut must not
// matter, which the chunking test checks by feeding them again in other cuts (one byte at a
// time, random sizes). Only the idle scans ("no start", "no sync": a read that held no unit
// start) and the bytes held at the end follow the cut, so that test leaves them out. Detection is fed in seeded random
// chunks, since the hunt steps the rate between reads.
//
// The merged sky table (onSky) of the NMEA run goes to a transcript of its own,
// expected/<capture>.sky.txt, so the transcripts of the older handler slots stay as they were.
//
// After a deliberate change of behaviour, remake the transcripts and review the diff:
//   PELORIN_UPDATE_GOLDENS=1 ctest -R Captures/Replay   (or run handheld_replay_test)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "receive_dispatch.h"
#include "test_support.h"

#ifndef PELORIN_REPLAY_DIR
#error "PELORIN_REPLAY_DIR names the folder with captures/ and expected/"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// The same numbers on every machine and library, unlike the standard distributions.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 16;
    }
    // Uniform enough in [low, high] for chunk sizes.
    size_t between(size_t low, size_t high)
    {
        return low + next() % (high - low + 1);
    }

private:
    uint32_t state_;
};

std::string replayPath(const std::string& relative)
{
#ifdef _WIN32
    // Wine maps the Unix root to drive Z:.
    return std::string("Z:") + PELORIN_REPLAY_DIR + "/" + relative;
#else
    return std::string(PELORIN_REPLAY_DIR) + "/" + relative;
#endif
}

bool readFile(const std::string& path, std::string& contents)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    contents.clear();
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        contents.append(block, got);
    }
    std::fclose(file);
    return true;
}

bool writeFile(const std::string& path, const std::string& contents)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    return std::fclose(file) == 0 && written;
}

// The switch both replay suites share.
bool updatingGoldens()
{
    const char* value = std::getenv("PELORIN_UPDATE_GOLDENS");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

std::vector<std::string> skyEvents;

std::string describeSky(const SkyTable& t)
{
    std::string text = "SKY in view " + std::to_string(t.inView) + " tracked " +
                       std::to_string(t.tracked) + " used " + std::to_string(t.used) + " dropped " +
                       std::to_string(t.dropped);
    for (int i = 0; i < t.inView; ++i) {
        const SkySatellite& s = t.satellites[i];
        text += std::string(" ") + gnssSystemLetter(s.system) + std::to_string(s.number);
        if (s.positionKnown) {
            text += "@" + std::to_string(s.elevation) + "/" + std::to_string(s.azimuth);
        }
        text += " " + std::to_string(s.snr) + " s" + std::to_string(skyColourOf(s));
        for (int k = 0; k < s.signalCount; ++k) {
            text += (k == 0 ? " [" : ",") + std::to_string(s.signals[k].signalId) + ":" +
                    std::to_string(s.signals[k].snr);
        }
        text += s.signalCount > 0 ? "]" : "";
    }
    return text;
}

// The application's side of detection: the first good unit of a protocol ends the hunt.
int32_t currentMode = ProtocolDetect;

void installRecorders(NmeaStreamParser& nmea, SirfStreamParser& sirf)
{
    recordAllNmeaEvents(nmea);
    recordAllSirfEvents(sirf);
    nmea.onSky = [](NmeaStreamParser&, const SkyTable& sky) {
        skyEvents.push_back(describeSky(sky));
    };
    nmea.onZda = [](NmeaStreamParser&, ZdaRecord r) {
        skyEvents.push_back("ZDA " + describe(r.time) + " " + std::to_string(r.day) + "." +
                            std::to_string(r.month) + "." + std::to_string(r.year));
    };
    nmea.onGoodSentence = [](NmeaStreamParser&) {
        events().push_back("good sentence");
        if (currentMode == ProtocolDetect) {
            currentMode = ProtocolNmea;
            events().push_back("mode NMEA");
        }
    };
    sirf.onGoodFrame = [](SirfStreamParser&) {
        events().push_back("good frame");
        if (currentMode == ProtocolDetect) {
            currentMode = ProtocolSirf;
            events().push_back("mode SiRF");
        }
    };
}

class RecordingPort : public PortControl {
public:
    int32_t baud = 4800;
    bool setBaudRate(int32_t newBaud) override
    {
        baud = newBaud;
        events().push_back("baud " + std::to_string(newBaud));
        return true;
    }
    void purgeReceiveQueue() override
    {
        events().push_back("purge");
    }
};

// How the capture is cut into reads: sizes from smallest to largest, drawn from the seed.
struct Cut {
    size_t smallest;
    size_t largest;
    uint32_t seed;
};

struct ReplayRun {
    const char* name;
    int32_t mode;  // the mode the run starts in
    Cut cut;
    int32_t receiverBaud;  // bytes at any other port rate arrive as noise
};

// 2047 bytes is the reader thread's largest read.
constexpr ReplayRun kRuns[] = {
    {"NMEA mode", ProtocolNmea, {2047, 2047, 0}, 4800},
    {"SiRF mode", ProtocolSirf, {2047, 2047, 0}, 4800},
    {"detect from 4800, receiver at 38400", ProtocolDetect, {1, 300, 4}, 38400},
    {"detect from 4800, receiver at 4800", ProtocolDetect, {1, 64, 5}, 4800},
};

std::string replay(const Bytes& capture, const ReplayRun& run, const Cut& cut, std::string& skyText)
{
    static NmeaStreamParser* nmea = nullptr;
    static SirfStreamParser* sirf = nullptr;
    // Fresh parsers per run, as at program start; they are large, so not on the stack.
    delete nmea;
    delete sirf;
    nmea = new NmeaStreamParser;
    sirf = new SirfStreamParser;
    RecordingPort port;
    ReceiveDispatcher dispatcher(*nmea, *sirf, port);
    installRecorders(*nmea, *sirf);
    currentMode = run.mode;
    Lcg sizes(cut.seed);
    Lcg noise(cut.seed + 1000u);
    Bytes chunk;
    for (size_t at = 0; at < capture.size();) {
        const size_t wanted = sizes.between(cut.smallest, cut.largest);
        const size_t length = wanted < capture.size() - at ? wanted : capture.size() - at;
        // The receiver goes on sending while the port listens at a wrong rate.
        if (port.baud == run.receiverBaud) {
            chunk.assign(capture.begin() + static_cast<ptrdiff_t>(at),
                         capture.begin() + static_cast<ptrdiff_t>(at + length));
        } else {
            chunk.resize(length);
            for (uint8_t& byte : chunk) {
                byte = static_cast<uint8_t>(noise.next());
            }
        }
        dispatcher.dispatchReceived(currentMode, chunk.data(), chunk.size());
        at += length;
    }
    std::string text = std::string("== ") + run.name + "\n";
    for (const std::string& event : events()) {
        text += event + "\n";
    }
    text += "-- end: mode " + std::to_string(currentMode) + ", NMEA holds " +
            std::to_string(nmea->streamBuffer().count) + " bytes, SiRF holds " +
            std::to_string(sirf->streamBuffer().count) + " bytes, baud index " +
            std::to_string(dispatcher.baudIndex()) + ", detect count " +
            std::to_string(dispatcher.detectByteCount()) + "\n";
    events().clear();
    if (run.mode == ProtocolNmea) {
        skyText += std::string("== ") + run.name + "\n";
        for (const std::string& event : skyEvents) {
            skyText += event + "\n";
        }
    }
    skyEvents.clear();
    return text;
}

// Where two transcripts part, with a few lines of each for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    size_t line = 1;
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
        if (expected[i] == '\n') {
            ++line;
        }
        ++i;
    }
    const size_t lineStart = expected.rfind('\n', i == 0 ? 0 : i - 1);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    return "first difference at line " + std::to_string(line) +
           "\n  expected: " + expected.substr(from, 300) +
           "\n  actual:   " + actual.substr(from, 300);
}

class Replay : public ::testing::TestWithParam<const char*> {};

TEST_P(Replay, TranscriptMatchesTheCheckedInOne)
{
    const std::string name = GetParam();
    std::string captureText;
    ASSERT_TRUE(readFile(replayPath("captures/" + name), captureText))
        << "cannot read " << replayPath("captures/" + name);
    const Bytes capture(captureText.begin(), captureText.end());
    std::string transcript;
    std::string skyTranscript;
    for (const ReplayRun& run : kRuns) {
        transcript += replay(capture, run, run.cut, skyTranscript);
    }
    const std::string expectedPaths[2] = {replayPath("expected/" + name + ".txt"),
                                          replayPath("expected/" + name + ".sky.txt")};
    const std::string* transcripts[2] = {&transcript, &skyTranscript};
    if (updatingGoldens()) {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(writeFile(expectedPaths[i], *transcripts[i]))
                << "cannot write " << expectedPaths[i];
        }
        GTEST_SKIP() << "wrote " << expectedPaths[0] << " and its sky transcript";
    }
    for (int i = 0; i < 2; ++i) {
        std::string expected;
        ASSERT_TRUE(readFile(expectedPaths[i], expected))
            << "no transcript " << expectedPaths[i] << " (PELORIN_UPDATE_GOLDENS=1 writes it)";
        if (expected != *transcripts[i]) {
            ADD_FAILURE() << expectedPaths[i] << ": " << firstDifference(expected, *transcripts[i]);
        }
    }
}

// The transcript without what follows the reads rather than the bytes: the idle scans, one
// per read that held no unit start, and the bytes still held at the end (a tail too short to
// judge waits for the next read).
std::string withoutCutTraces(const std::string& transcript)
{
    std::string kept;
    size_t from = 0;
    while (from < transcript.size()) {
        size_t end = transcript.find('\n', from);
        end = end == std::string::npos ? transcript.size() : end + 1;
        std::string line = transcript.substr(from, end - from);
        if (line.compare(0, 8, "-- end: ") == 0) {
            const size_t holds = line.find(", NMEA holds ");
            const size_t baud = line.find(", baud index ");
            if (holds != std::string::npos && baud != std::string::npos && holds < baud) {
                line.erase(holds, baud - holds);
            }
        }
        if (line != "no start\n" && line != "no sync\n") {
            kept += line;
        }
        from = end;
    }
    return kept;
}

// However the reader cuts the stream, NMEA and SiRF mode see the same units and records as
// in the checked-in reads: one byte at a time, small and large random reads.
TEST_P(Replay, ChunkingDoesNotChangeTheTranscript)
{
    const std::string name = GetParam();
    std::string captureText;
    ASSERT_TRUE(readFile(replayPath("captures/" + name), captureText)) << name;
    const Bytes capture(captureText.begin(), captureText.end());
    const Cut cuts[] = {{1, 1, 0},  {1, 16, 1},   {1, 16, 3},     {1, 700, 2},
                        {1, 64, 5}, {1, 2047, 6}, {300, 2047, 7}, {2, 3, 8}};
    for (const ReplayRun& run : kRuns) {
        if (run.mode == ProtocolDetect) {
            continue;
        }
        std::string referenceSky;
        const std::string reference = withoutCutTraces(replay(capture, run, run.cut, referenceSky));
        for (const Cut& cut : cuts) {
            std::string sky;
            const std::string transcript = withoutCutTraces(replay(capture, run, cut, sky));
            EXPECT_TRUE(transcript == reference)
                << name << ", " << run.name << ", reads of " << cut.smallest << " to "
                << cut.largest << " bytes, seed " << cut.seed << ": "
                << firstDifference(reference, transcript);
            EXPECT_TRUE(sky == referenceSky)
                << name << ", " << run.name << ", reads of " << cut.smallest << " to "
                << cut.largest << " bytes, seed " << cut.seed << ": "
                << firstDifference(referenceSky, sky);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Captures, Replay,
                         ::testing::Values("gps_only.nmea", "sirf_binary.sirf", "mixed.bin",
                                           "multi_gnss.nmea", "multi_gnss_mixed_numbering.nmea"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '.') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
