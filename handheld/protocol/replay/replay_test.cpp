// Replay of recorded receiver output through the handheld's receive path. Each capture in
// captures/ is fed through dispatchReceived in several ways (NMEA mode, SiRF mode, detection
// started at the wrong rate, large and tiny chunks from fixed seeds) and every handler call,
// record, baud step and mode change is written as one line of text. The text must equal the
// checked-in transcript in expected/: any change in what the program sees shows as a diff.
//
// The merged sky table (onSky) of the NMEA runs goes to a transcript of its own,
// expected/<capture>.sky.txt, so the transcripts of the older handler slots stay as they were.
//
// After a deliberate change of behaviour, remake the transcripts and review the diff:
//   PELORIN_REGENERATE_REPLAY=1 build/native/handheld/protocol/handheld_replay_test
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

struct ReplayRun {
    const char* name;
    int32_t mode;  // the mode the run starts in
    size_t smallestChunk;
    size_t largestChunk;
    uint32_t seed;
    int32_t receiverBaud;  // bytes at any other port rate arrive as noise
};

// 2047 bytes is the reader thread's largest read.
constexpr ReplayRun kRuns[] = {
    {"NMEA mode, 2047-byte chunks", ProtocolNmea, 2047, 2047, 0, 4800},
    {"NMEA mode, chunks of 1 to 16 bytes, seed 1", ProtocolNmea, 1, 16, 1, 4800},
    {"NMEA mode, chunks of 1 to 700 bytes, seed 2", ProtocolNmea, 1, 700, 2, 4800},
    {"SiRF mode, 2047-byte chunks", ProtocolSirf, 2047, 2047, 0, 4800},
    {"SiRF mode, chunks of 1 to 16 bytes, seed 3", ProtocolSirf, 1, 16, 3, 4800},
    {"detect from 4800, receiver at 38400, chunks of 1 to 300 bytes, seed 4", ProtocolDetect, 1,
     300, 4, 38400},
    {"detect from 4800, receiver at 4800, chunks of 1 to 64 bytes, seed 5", ProtocolDetect, 1, 64,
     5, 4800},
};

std::string replay(const Bytes& capture, const ReplayRun& run, std::string& skyText)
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
    Lcg sizes(run.seed);
    Lcg noise(run.seed + 1000u);
    Bytes chunk;
    for (size_t at = 0; at < capture.size();) {
        const size_t wanted = sizes.between(run.smallestChunk, run.largestChunk);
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
        events().push_back("chunk " + std::to_string(length));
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
        transcript += replay(capture, run, skyTranscript);
    }
    const std::string expectedPaths[2] = {replayPath("expected/" + name + ".txt"),
                                          replayPath("expected/" + name + ".sky.txt")};
    const std::string* transcripts[2] = {&transcript, &skyTranscript};
    const char* regenerate = std::getenv("PELORIN_REGENERATE_REPLAY");
    if (regenerate != nullptr && regenerate[0] == '1') {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(writeFile(expectedPaths[i], *transcripts[i]))
                << "cannot write " << expectedPaths[i];
        }
        GTEST_SKIP() << "wrote " << expectedPaths[0] << " and its sky transcript";
    }
    for (int i = 0; i < 2; ++i) {
        std::string expected;
        ASSERT_TRUE(readFile(expectedPaths[i], expected))
            << "no transcript " << expectedPaths[i] << " (PELORIN_REGENERATE_REPLAY=1 writes it)";
        if (expected != *transcripts[i]) {
            ADD_FAILURE() << expectedPaths[i] << ": " << firstDifference(expected, *transcripts[i]);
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
