// Inputs the fuzzers found, kept so the faults stay mended.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <memory>

#include "field_lexer.h"
#include "nmea_stream_parser.h"
#include "nmea_field_reading.h"

namespace {

constexpr int64_t kSaturation = INT64_C(1) << 62;

// Digit runs far longer than any field: the value stops at the saturation value instead of
// running out of the 64-bit range (the lexer hands on tokens of up to 254 characters).
TEST(FuzzRegressionTest, LongDigitRunsSaturateWithoutOverflow)
{
    struct Case {
        const char* text;
        int64_t expected;
    };
    const Case cases[] = {
        {"4611686018427387903", kSaturation - 1},
        {"4611686018427387904", kSaturation},
        {"4611686018427387905", kSaturation},
        {"27777777777777777777", kSaturation},
        {"99999999999999999999999999999999", kSaturation},
        {"-99999999999999999999999999999999", -kSaturation},
        {"  +460000000000000000000,1", kSaturation},
        {"123456789012345678", INT64_C(123456789012345678)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readInteger(c.text), c.expected) << c.text;
    }
}

TEST(FuzzRegressionTest, LexerNumberTokenOfManyDigits)
{
    const std::string line = "$GPGGA," + std::string(200, '7') + "*00\r\n";
    FieldLexer lexer(line.c_str(), line.size());
    lexer.next();  // '$'
    lexer.next();  // the address
    lexer.next();  // ','
    ASSERT_EQ(lexer.next(), TokenNumber);
    EXPECT_EQ(lexer.asInteger(), kSaturation);
}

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
