// Inputs the fuzzers found, kept so the faults stay mended.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <memory>

#include "nmea_stream_parser.h"

namespace {

// Lines too short to hold an address, each in a buffer of exactly its own size: nothing
// past the terminating NUL is read.
TEST(FuzzRegressionTest, ShortestLinesAreReadWithinThemselves)
{
    auto parser = std::make_unique<NmeaStreamParser>();
    int goodSentences = 0;
    static int* counter = nullptr;
    counter = &goodSentences;
    parser->onGoodSentence = [](NmeaStreamParser&) {
        ++*counter;
    };
    for (const char* text : {"", "\x01", "$", "$ ", "G", "$G", "$GP"}) {
        const size_t size = std::char_traits<char>::length(text) + 1;
        std::unique_ptr<char[]> line(new char[size]);
        std::char_traits<char>::copy(line.get(), text, size);
        parser->handleSentence(line.get());
    }
    EXPECT_EQ(goodSentences, 0);
}

}  // namespace
