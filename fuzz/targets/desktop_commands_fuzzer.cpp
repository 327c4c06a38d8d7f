// The desktop command builders with arbitrary values: "$PSRF101" navigation initialisation,
// the "$PMTK10x" restarts and the checksum framing, and the pause the restart panel takes
// after writing a command. A built command must be one whole sentence that the program's
// own decoder accepts; a refused one must leave nothing behind that could be sent.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>

#include "fuzz_support.h"
#include "nmea_checksum.h"
#include "nmea_decoder.h"
#include "receiver_pacing.h"

namespace {

int sentencesSeen = 0;
void countSentence(const char*)
{
    ++sentencesSeen;
}

void checkSentence(const char* command, const NmeaDecoder& decoder)
{
    FUZZ_CHECK(command == decoder.commandBuffer);
    FUZZ_CHECK(terminatedWithin(command, kCommandBufferSize));
    const size_t n = std::strlen(command);
    FUZZ_CHECK(n >= 8 && command[0] == '$' && command[n - 5] == '*');
    FUZZ_CHECK(command[n - 2] == '\r' && command[n - 1] == '\n');
    FUZZ_CHECK(checksumValid(command));

    // What goes out on the wire is read back as exactly one good line.
    auto echo = std::make_unique<NmeaDecoder>();
    echo->onSentence = countSentence;
    sentencesSeen = 0;
    FUZZ_CHECK(echo->feed(reinterpret_cast<const uint8_t*>(command), static_cast<uint32_t>(n)));
    FUZZ_CHECK(echo->poll());
    FUZZ_CHECK(sentencesSeen == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    auto decoder = std::make_unique<NmeaDecoder>();

    NavInitRequest request{};
    request.ecefX = in.ConsumeIntegral<int32_t>();
    request.ecefY = in.ConsumeIntegral<int32_t>();
    request.ecefZ = in.ConsumeIntegral<int32_t>();
    request.clockDrift = in.ConsumeIntegral<int32_t>();
    request.timeOfWeek = in.ConsumeIntegral<int32_t>();
    request.weekNumber = in.ConsumeIntegral<int16_t>();
    request.channels = in.ConsumeIntegral<int8_t>();
    request.resetConfiguration = in.ConsumeIntegral<int8_t>();
    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    const uint32_t baud = in.ConsumeIntegral<uint32_t>();

    // A stale command must never survive a refused build.
    std::memset(decoder->commandBuffer, 'x', kCommandBufferSize - 1);
    decoder->commandBuffer[kCommandBufferSize - 1] = '\0';
    const char* navInit = decoder->buildNavInit(request);
    FUZZ_CHECK((navInit != nullptr) == isRestartMode(request.resetConfiguration));
    if (navInit != nullptr) {
        checkSentence(navInit, *decoder);
        FUZZ_CHECK(commandPauseMs(static_cast<uint32_t>(std::strlen(navInit)), baud) <=
                   kCommandPauseLimitMs);
    } else {
        FUZZ_CHECK(decoder->commandBuffer[0] == '\0');
    }

    std::memset(decoder->commandBuffer, 'x', kCommandBufferSize - 1);
    const char* restart = decoder->buildRestart(&mode);
    FUZZ_CHECK((restart != nullptr) == isRestartMode(mode));
    if (restart != nullptr) {
        checkSentence(restart, *decoder);
    } else {
        FUZZ_CHECK(decoder->commandBuffer[0] == '\0');
    }
    FUZZ_CHECK(decoder->buildRestart(nullptr) == nullptr && decoder->commandBuffer[0] == '\0');

    // The framing on any text, in a buffer of exactly the capacity it is given.
    const size_t capacity = in.ConsumeIntegralInRange<size_t>(1, 300);
    // Up to the first NUL, which is all the framing sees.
    const std::string text = in.ConsumeRandomLengthString(capacity - 1).c_str();
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    const bool framed = appendChecksum(buffer.get(), capacity);
    FUZZ_CHECK(terminatedWithin(buffer.get(), capacity));
    if (framed) {
        FUZZ_CHECK(std::strlen(buffer.get()) == text.size() + 4);
        FUZZ_CHECK(checksumValid(buffer.get()));
    } else {
        FUZZ_CHECK(text == buffer.get());
    }
    return 0;
}
