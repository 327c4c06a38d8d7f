// Pelorin.INI's source keys with any numbers the profile functions may hand over (and
// the same keys as decimal text of any length, read as the profile reads a number): each
// setting lands within its range, one in range is kept as it was, and what is saved of the
// settings (or left out at a default) reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "fuzz_support.h"
#include "source_profile.h"

namespace {

struct Settings {
    ReceiverSourceKind kind;
    uint32_t port;
    uint32_t baud;
};

Settings interpret(unsigned kind, unsigned port, unsigned baud)
{
    return Settings{sourceKindFromProfile(kind), networkPortFromProfile(port),
                    replayBaudFromProfile(baud)};
}

void checkBounds(const Settings& s)
{
    const int kind = static_cast<int>(s.kind);
    FUZZ_CHECK(kind >= 0 && kind <= 2);
    FUZZ_CHECK(s.port >= 1 && s.port <= 65535);
    FUZZ_CHECK(s.baud >= 300 && s.baud <= 921600);
}

// The number the profile reads from a saved text: its decimal digits, wrapping as an
// unsigned does. A saved text is only ever digits.
unsigned readBack(const wchar_t* text)
{
    unsigned value = 0;
    for (; *text != L'\0'; ++text) {
        FUZZ_CHECK(*text >= L'0' && *text <= L'9');
        value = value * 10 + static_cast<unsigned>(*text - L'0');
    }
    return value;
}

// Saves one key; what a later read gets: the text, or the default of a key left out.
unsigned saveAndRead(uint32_t value, uint32_t defaultValue)
{
    wchar_t text[kSourceNumberTextLength];
    const bool written = sourceNumberText(value, defaultValue, text);
    FUZZ_CHECK(terminatedWithin(text, kSourceNumberTextLength));
    FUZZ_CHECK(text[0] != L'\0');
    FUZZ_CHECK(readBack(text) == value);
    FUZZ_CHECK(written == (value != defaultValue));
    return written ? readBack(text) : defaultValue;
}

uint32_t bigEndian32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t raw[12] = {};
    for (size_t i = 0; i < sizeof raw && i < size; ++i)
        raw[i] = data[i];
    const unsigned kind = bigEndian32(raw);
    const unsigned port = bigEndian32(raw + 4);
    const unsigned baud = bigEndian32(raw + 8);

    const Settings first = interpret(kind, port, baud);
    checkBounds(first);
    if (kind <= 2)
        FUZZ_CHECK(static_cast<unsigned>(first.kind) == kind);
    else
        FUZZ_CHECK(first.kind == ReceiverSourceKind::SerialPort);
    FUZZ_CHECK(first.port == (port >= 1 && port <= 65535 ? port : kDefaultNetworkPort));
    FUZZ_CHECK(first.baud == (baud >= 300 && baud <= 921600 ? baud : kDefaultReplayBaud));

    // Saved and read again, with the defaults the program reads absent keys with.
    const Settings back = interpret(saveAndRead(static_cast<uint32_t>(first.kind), 0),
                                    saveAndRead(first.port, kDefaultNetworkPort),
                                    saveAndRead(first.baud, kDefaultReplayBaud));
    FUZZ_CHECK(back.kind == first.kind && back.port == first.port && back.baud == first.baud);

    // Any number saved reads back; the rest of the input drives more of them.
    for (size_t at = sizeof raw; at + 8 <= size; at += 8)
        saveAndRead(bigEndian32(data + at), bigEndian32(data + at + 4));
    return 0;
}
