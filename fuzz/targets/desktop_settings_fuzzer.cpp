// What the desktop program does with the values it reads from ".\Pelorin.INI". The file
// itself is read by the platform's private-profile functions (covered under Wine by
// fuzz/win32), which hand back a port name of at most 9 characters and two integers of any
// 32-bit value. Here those values, as random as the platform can make them, go through
// every platform-free consumer: the port readout, the baud readout, the restart command of
// the configured device type and the pause after writing it.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

#include "dashboard_text.h"
#include "fuzz_support.h"
#include "nmea_decoder.h"
#include "receiver_pacing.h"

namespace {

// The settings' port name field: 9 characters and the terminator.
constexpr size_t kPortNameLength = 10;
constexpr uint32_t kDeviceIdSirf = 29456;
constexpr uint32_t kDeviceIdMediaTek = 541277;
constexpr uint32_t kDefaultBaud = 9600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);

    // As loaded: the platform always terminates the name within the buffer; a 0 rate (text the
    // platform reads as 0) is replaced by the default.
    wchar_t portName[kPortNameLength] = {};
    const size_t nameLength = in.ConsumeIntegralInRange<size_t>(0, kPortNameLength - 1);
    for (size_t i = 0; i < nameLength; ++i) {
        portName[i] = static_cast<wchar_t>(in.ConsumeIntegral<uint16_t>());
    }
    uint32_t baud = in.ConsumeIntegral<uint32_t>();
    if (baud == 0)
        baud = kDefaultBaud;
    const uint32_t deviceId = in.ConsumeIntegral<uint32_t>();
    const uint8_t restartMode = in.ConsumeIntegral<uint8_t>();

    // The port box of the dashboard: a suffix inside the name, or the empty text.
    const wchar_t* suffix = portNameSuffix(portName, kPortNameLength);
    const bool inside = suffix >= portName && suffix < portName + kPortNameLength;
    FUZZ_CHECK(inside || suffix[0] == L'\0');
    if (inside) {
        FUZZ_CHECK(
            terminatedWithin(suffix, static_cast<size_t>(portName + kPortNameLength - suffix)));
    }
    // A buffer without any terminator (never from the platform, but the readout promises it).
    wchar_t unterminated[kPortNameLength];
    for (size_t i = 0; i < kPortNameLength; ++i)
        unterminated[i] = portName[i] == 0 ? L'1' : portName[i];
    const wchar_t* noSuffix = portNameSuffix(unterminated, kPortNameLength);
    FUZZ_CHECK(noSuffix[0] == L'\0' &&
               (noSuffix < unterminated || noSuffix >= unterminated + kPortNameLength));

    // The baud box and the value written back with "%d".
    char baudText[32];
    formatBaudRate(baud, baudText, sizeof baudText);
    FUZZ_CHECK(terminatedWithin(baudText, sizeof baudText));
    char small[4];
    formatBaudRate(baud, small, sizeof small);
    FUZZ_CHECK(terminatedWithin(small, sizeof small));

    // The restart panel: the configured device type picks the sentence; an unknown type has
    // none, and nothing must then be sent.
    auto decoder = std::make_unique<NmeaDecoder>();
    const char* command = nullptr;
    if (deviceId == kDeviceIdSirf) {
        NavInitRequest request{};
        request.clockDrift = 96250;
        request.channels = 12;
        request.resetConfiguration = static_cast<int8_t>(restartMode);
        command = decoder->buildNavInit(request);
    } else if (deviceId == kDeviceIdMediaTek) {
        command = decoder->buildRestart(&restartMode);
    }
    if (command != nullptr) {
        FUZZ_CHECK(terminatedWithin(command, kCommandBufferSize));
        FUZZ_CHECK(isRestartMode(restartMode));
        const uint32_t pause = commandPauseMs(static_cast<uint32_t>(std::strlen(command)), baud);
        FUZZ_CHECK(pause <= kCommandPauseLimitMs);
        // Slower lines wait at least as long.
        if (baud > 1) {
            FUZZ_CHECK(commandPauseMs(static_cast<uint32_t>(std::strlen(command)), baud - 1) >=
                       pause);
        }
    }
    FUZZ_CHECK(commandPauseMs(kCommandBufferSize, 0) == kCommandPauseLimitMs);
    return 0;
}
