// The handheld NMEA text handling below the stream: sentence handling on lines of any length
// and content (not only what the line cutter produces), its checksum verdict and fields
// against the shared core's, and the "$PSRF10x" builders with arbitrary values. The first
// input byte picks the part; the rest is its text. (The field readers themselves are
// common/nmea's, fuzzed by nmea_core_fuzzer.)
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>

#include "fuzz_support.h"
#include "nmea_stream_parser.h"

namespace {

// An exact-size, NUL-terminated copy, so a read past the text is caught.
std::unique_ptr<char[]> textCopy(const uint8_t* data, size_t size)
{
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    return text;
}

void sentences(const uint8_t* data, size_t size)
{
    // Any line the parser might be handed, up to the stream buffer's size.
    if (size > static_cast<size_t>(kStreamBufferSize))
        size = kStreamBufferSize;
    const auto line = textCopy(data, size);
    auto parser = std::make_unique<NmeaStreamParser>();
    parser->handleSentence(line.get());
    // The verdict is the core's on the line without its ending; no sentence without a start.
    size_t n = std::strlen(line.get());
    while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n'))
        --n;
    const bool sentence = n > 0 && n <= kNmeaLineLimit && (line[0] == '$' || line[0] == '!');
    FUZZ_CHECK(parser->lineChecksum() ==
               (sentence ? checkNmeaChecksum(line.get(), n) : NmeaChecksum::Wrong));
    const NmeaFieldIndex& fields = parser->fields();
    for (int i = -1; i <= fields.count(); ++i) {
        if (fields.text(i) != nullptr)
            FUZZ_CHECK(fields.length(i) <= kNmeaLineLimit);
    }
    parser->decodeGga();
    parser->decodeGll();
    parser->decodeGsa();
    parser->decodeGsv();
    parser->decodeRmc();
    parser->decodeVtg();
    parser->decodeGns();
    parser->decodeZda();
}

// "*", the lower-case sum of everything after the first character, CR LF.
void checkFramed(const char* text, size_t capacity)
{
    FUZZ_CHECK(terminatedWithin(text, capacity));
    const size_t n = std::strlen(text);
    FUZZ_CHECK(n >= 6 && text[n - 5] == '*' && text[n - 2] == '\r' && text[n - 1] == '\n');
    unsigned sum = 0;
    for (size_t i = 1; i < n - 5; ++i)
        sum ^= static_cast<unsigned char>(text[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", sum);
    FUZZ_CHECK(text[n - 4] == hex[0] && text[n - 3] == hex[1]);
}

void checkCommand(const char* text)
{
    checkFramed(text, kNmeaCommandSize);
    FUZZ_CHECK(std::strncmp(text, "$PSRF10", 7) == 0);
}

void commands(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    auto parser = std::make_unique<NmeaStreamParser>();
    auto i32 = [&] {
        return in.ConsumeIntegral<int32_t>();
    };
    auto u8 = [&] {
        return in.ConsumeIntegral<uint8_t>();
    };
    checkCommand(parser->buildPsrf100(u8(), i32(), u8(), u8(), u8()));
    checkCommand(parser->buildPsrf101(i32(), i32(), i32(), i32(), i32(), i32(), u8(), u8()));
    checkCommand(parser->buildPsrf102(i32(), u8(), u8(), u8()));
    checkCommand(parser->buildPsrf103(u8(), u8(), u8(), u8()));
    checkCommand(parser->buildPsrf104(i32(), i32(), i32(), i32(), i32(), i32(), i32(),
                                      in.ConsumeIntegral<int16_t>()));
    checkCommand(parser->buildPsrf105(u8()));

    const size_t capacity = in.ConsumeIntegralInRange<size_t>(1, 260);
    const std::string text = in.ConsumeRandomLengthString(capacity);
    std::unique_ptr<char[]> buffer(new char[capacity]);
    // Sometimes without a terminator inside the capacity.
    for (size_t i = 0; i < capacity; ++i)
        buffer[i] = i < text.size() ? text[i] : '\0';
    const std::string before(buffer.get(), capacity);
    if (nmeaCommandChecksum(buffer.get(), capacity)) {
        checkFramed(buffer.get(), capacity);
    } else {
        FUZZ_CHECK(before == std::string(buffer.get(), capacity));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 2) {
    case 0:
        sentences(data + 1, size - 1);
        break;
    default:
        commands(data + 1, size - 1);
        break;
    }
    return 0;
}
