// A recorded receiver stream gives the same hooks and records however the serial reader
// happens to cut it into chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hook_recorder.h"
#include "nmea_decoder.h"
#include "receiver_capture.h"
#include "record_printing.h"

namespace {

// The port was opened in the middle of a sentence.
const std::string kStream = std::string("9,M,,*4F\r\n") + kReceiverCapture;

struct Outcome {
    std::vector<std::string> calls;
    std::vector<std::string> sentences;
    std::vector<GgaData> ggas;
    std::vector<GsaData> gsas;
    std::vector<GsvData> gsvs;
    std::vector<RmcData> rmcs;
    std::vector<VtgData> vtgs;
    std::vector<ZdaData> zdas;
};

Outcome outcomeOf(const HookRecorder& r)
{
    return {r.calls, r.sentences, r.ggas, r.gsas, r.gsvs, r.rmcs, r.vtgs, r.zdas};
}

void expectSame(const Outcome& actual, const Outcome& expected, const std::string& label)
{
    EXPECT_EQ(actual.calls, expected.calls) << label;
    EXPECT_EQ(actual.sentences, expected.sentences) << label;
    EXPECT_EQ(actual.ggas, expected.ggas) << label;
    EXPECT_EQ(actual.gsas, expected.gsas) << label;
    EXPECT_EQ(actual.gsvs, expected.gsvs) << label;
    EXPECT_EQ(actual.rmcs, expected.rmcs) << label;
    EXPECT_EQ(actual.vtgs, expected.vtgs) << label;
    EXPECT_EQ(actual.zdas, expected.zdas) << label;
}

// Reference delivery: one sentence per feed, one poll each.
Outcome decodedLineByLine()
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    size_t start = 0;
    while (start < kStream.size()) {
        const size_t end = kStream.find('\n', start) + 1;
        EXPECT_TRUE(feedText(decoder, kStream.substr(start, end - start)));
        decoder.poll();
        start = end;
    }
    return outcomeOf(recorder);
}

TEST(StreamTest, LineByLineDeliveryGivesTheExpectedHookSequence)
{
    const Outcome reference = decodedLineByLine();
    std::vector<std::string> second = {
        "onLine", "onSentence",                // GGA
        "onGga",  "onLine",     "onSentence",  // GLL: no hook of its own
        "onLine", "onSentence", "onGsa",      "onLine",     "onSentence",
        "onLine", "onSentence", "onLine",     "onSentence", "onGsv",
        "onLine", "onSentence", "onRmc",      "onLine",     "onSentence",
        "onVtg",  "onLine",     "onSentence", "onZda",
    };
    std::vector<std::string> expected;
    for (int s = 0; s < kCaptureSeconds; ++s)
        expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(reference.calls, expected);
    ASSERT_EQ(reference.gsvs.size(), size_t(kCaptureSeconds));
    EXPECT_EQ(reference.gsvs.back().satellitesInView, 11);
    EXPECT_EQ(reference.gsvs.back().slots[10].prn, 31);
    EXPECT_EQ(reference.gsvs.back().slots[11].prn, 0);
    EXPECT_EQ(reference.ggas.back().latitude, 5223.4422);
    EXPECT_EQ(reference.zdas.back().date.year, 2026);
}

TEST(StreamTest, RandomChunksGiveTheSameHooksAndRecords)
{
    const Outcome reference = decodedLineByLine();
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // Small chunks most of the time, now and then whole bursts as after a slow poll.
        std::uniform_int_distribution<size_t> small(1, 40), large(1, 2047);
        std::bernoulli_distribution pollNow(0.5);
        NmeaDecoder decoder;
        decoder.logBadChecksum = false;  // every sentence of the capture has a good sum
        HookRecorder recorder(decoder);
        size_t at = 0, unpolled = 0;
        while (at < kStream.size()) {
            size_t size = (seed % 3 == 0) ? large(random) : small(random);
            size = std::min(size, kStream.size() - at);
            if (unpolled + size > 2047) {
                decoder.poll();
                unpolled = 0;
            }
            ASSERT_TRUE(feedText(decoder, kStream.substr(at, size))) << "seed " << seed;
            at += size;
            unpolled += size;
            if (pollNow(random)) {
                decoder.poll();
                unpolled = 0;
            }
        }
        decoder.poll();
        expectSame(outcomeOf(recorder), reference, "seed " + std::to_string(seed));
        EXPECT_FALSE(decoder.inSentence) << "seed " << seed;
    }
}

// Garbled input of every kind (addresses the dispatcher knows followed by random fields,
// long fields, stray "$", "*" and top-bit bytes) must never take the decoder outside its
// buffers; run under AddressSanitizer this is the bounds check of all parsers.
TEST(StreamTest, GarbledInputStaysWithinBounds)
{
    const char* addresses[] = {"$GPGGA,", "$GPGLL,", "$GPGSA,",   "$GPGSV,", "$GPRMC,", "$GPVTG,",
                               "$GPMSS,", "$GPZDA,", "$PSRF150,", "$ZRQ,",   "$",       ""};
    const char alphabet[] = "0123456789,,,,,.-+*$ABEMNSVWe \r\n\x80\xff";
    std::mt19937 random(2026);
    std::uniform_int_distribution<size_t> pickAddress(0, std::size(addresses) - 1);
    std::uniform_int_distribution<size_t> pickChar(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> length(0, 260);
    NmeaDecoder decoder;
    decoder.logBadChecksum = true;
    HookRecorder recorder(decoder);
    bool abandoned = false;
    for (int sentence = 0; sentence < 20000; ++sentence) {
        std::string text = addresses[pickAddress(random)];
        const int n = length(random);
        for (int k = 0; k < n; ++k)
            text += alphabet[pickChar(random)];
        text += "\r\n";
        for (size_t at = 0; at < text.size(); at += 1000) {
            feedText(decoder, text.substr(at, 1000));
            decoder.poll();
            abandoned = abandoned || decoder.lineError != kLineErrorNone;
        }
        ASSERT_GE(decoder.lineLength, 0);
        ASSERT_LT(decoder.lineLength, kNmeaLineSize);
        ASSERT_LT(std::strlen(decoder.proprietaryText), size_t(kNmeaLineSize));
    }
    EXPECT_GT(recorder.gsvs.size() + recorder.ggas.size(), 0u);
    EXPECT_TRUE(abandoned) << "no line was given up: the noise did not reach the limits";
}

}  // namespace

namespace {

std::vector<uint64_t>* gStarts = nullptr;
const NmeaDecoder* gDecoder = nullptr;

}  // namespace

// Each dispatched line knows where its "$" lies in everything fed, whatever the chunks,
// the noise before it or the lines lost: the clock times epochs by it.
TEST(StreamTest, EachLineKnowsWhereItsFirstByteLies)
{
    const std::string gga = nmeaSentence("GPGGA,120000.00,,,,,0,00,,,M,,M,,");
    const std::string rmc = nmeaSentence("GPRMC,120001.00,V,,,,,,,241226,,,N");
    const std::string noise = "xx\x01$GPG";  // a cut line: its "$" starts no dispatch
    const std::string text = noise + "\r\n" + gga + rmc + gga;
    const std::vector<uint64_t> expected = {noise.size() + 2, noise.size() + 2 + gga.size(),
                                            noise.size() + 2 + gga.size() + rmc.size()};
    for (size_t chunk : {text.size(), size_t{1}, size_t{7}}) {
        NmeaDecoder decoder;
        std::vector<uint64_t> starts;
        gStarts = &starts;
        gDecoder = &decoder;
        decoder.onGga = [](const GgaData*) {
            gStarts->push_back(gDecoder->lineStartOffset());
        };
        decoder.onRmc = [](const RmcData*) {
            gStarts->push_back(gDecoder->lineStartOffset());
        };
        for (size_t at = 0; at < text.size(); at += chunk) {
            const std::string part = text.substr(at, chunk);
            decoder.feed(reinterpret_cast<const uint8_t*>(part.data()),
                         static_cast<uint32_t>(part.size()));
            decoder.poll();
        }
        EXPECT_EQ(decoder.bytesFed(), text.size()) << "chunks of " << chunk;
        EXPECT_EQ(starts, expected) << "chunks of " << chunk;
        gStarts = nullptr;
        gDecoder = nullptr;
    }
}
