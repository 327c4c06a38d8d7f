// The setup dialog's port table fed any sequence of device names as the device-setup
// database and the open test report them: names cut at any capacity with no NUL inside it
// (held in buffers of exactly that size, so a read past the capacity is a finding), missing
// properties, clears between. After every step the table must hold together: entry i is
// COM(i + 1) or unused, texts terminated, the count the number of ports added since the
// last clear. findPortNumber is checked against a reading of the name of this file's own.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "port_table.h"

namespace {

class DeviceInput {
public:
    DeviceInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const
    {
        return at_ >= size_;
    }
    uint8_t byte()
    {
        return at_ < size_ ? data_[at_++] : 0;
    }

    // A device name of up to 300 characters: one byte each, 0xFF taking the next two as a
    // wide character (so NULs and characters past Latin-1 turn up too).
    std::wstring name()
    {
        const size_t length = byte() + (byte() & 0x3F);
        std::wstring text;
        while (text.size() < length && !empty()) {
            const uint8_t b = byte();
            if (b == 0xFF) {
                const uint32_t high = byte();
                text.push_back(static_cast<wchar_t>((high << 8) | byte()));
            } else {
                text.push_back(static_cast<wchar_t>(b));
            }
        }
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A name as the platform may hand it over: exactly `text` characters in a buffer of that
// size, NUL-terminated only when asked.
struct HeldName {
    std::unique_ptr<wchar_t[]> buffer;
    size_t capacity;
};

HeldName hold(const std::wstring& text, bool terminated)
{
    HeldName held{std::make_unique<wchar_t[]>(text.size() + (terminated ? 1 : 0)),
                  text.size() + (terminated ? 1 : 0)};
    for (size_t i = 0; i < text.size(); ++i)
        held.buffer[i] = text[i];
    if (terminated)
        held.buffer[text.size()] = L'\0';
    return held;
}

// The text a reader of the name sees: up to its first NUL.
std::wstring visible(const std::wstring& text)
{
    const size_t nul = text.find(L'\0');
    return nul == std::wstring::npos ? text : text.substr(0, nul);
}

// "(COMn)": the first "(COM" decides; its number runs up to the first ")" at least two
// characters on, read as decimal digits up to the first non-digit; 1 ... 256 is a port.
PortNumberMatch expectedMatch(const std::wstring& fullText)
{
    const std::wstring text = visible(fullText);
    const size_t start = text.find(L"(COM");
    if (start == std::wstring::npos)
        return PortNumberMatch{0, 0};
    const size_t close = text.find(L')', start + 5);
    if (close == std::wstring::npos)
        return PortNumberMatch{0, 0};
    unsigned long long number = 0;
    for (size_t i = start + 4; i < close && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        number = number * 10 + static_cast<unsigned>(text[i] - L'0');
        if (number > kHighestPortNumber)
            return PortNumberMatch{0, 0};
    }
    if (number < 1)
        return PortNumberMatch{0, 0};
    return PortNumberMatch{static_cast<uint32_t>(number), close};
}

std::wstring cutDescription(const std::wstring& text)
{
    return text.substr(0, kPortDescriptionLength - 1);
}

struct Table {
    PortTableEntry entries[kPortTableSize];
    uint32_t count = 0;
    uint32_t added = 0;
    // What each entry's text must read, when the last step made it.
    std::wstring expected[kPortTableSize];
};

void checkTable(const Table& table)
{
    uint32_t present = 0;
    for (uint32_t i = 0; i < kPortTableSize; ++i) {
        const PortTableEntry& e = table.entries[i];
        FUZZ_CHECK(terminatedWithin(e.description, kPortDescriptionLength));
        if (e.present == 0) {
            FUZZ_CHECK(e.portNumber == 0 && e.description[0] == L'\0');
            continue;
        }
        FUZZ_CHECK(e.present == 1 && e.portNumber == i + 1);
        FUZZ_CHECK(std::wstring(e.description) == table.expected[i]);
        ++present;
    }
    FUZZ_CHECK(table.count == table.added && present <= table.count);
}

void checkMatch(const std::wstring& text, const HeldName& held)
{
    const PortNumberMatch got = findPortNumber(held.buffer.get(), held.capacity);
    const PortNumberMatch want = expectedMatch(text);
    FUZZ_CHECK(got.portNumber == want.portNumber);
    if (got.portNumber != 0) {
        FUZZ_CHECK(got.closingParen == want.closingParen);
        FUZZ_CHECK(got.closingParen < held.capacity && held.buffer[got.closingParen] == L')');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DeviceInput in(data, size);
    auto table = std::make_unique<Table>();
    clearPortTable(table->entries, table->count);
    checkTable(*table);
    FUZZ_CHECK(findPortNumber(nullptr, 100).portNumber == 0);

    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const uint8_t op = in.byte();
        switch (op % 4) {
        case 0:
        case 1: {
            // A "Ports" device: each property read or not, terminated or filling its buffer.
            const bool haveFriendly = (op & 0x10) == 0;
            const bool haveDescription = (op & 0x20) == 0;
            const std::wstring friendly = haveFriendly ? in.name() : std::wstring();
            const std::wstring description = haveDescription ? in.name() : std::wstring();
            const HeldName f = hold(friendly, (op & 0x40) != 0);
            const HeldName d = hold(description, (op & 0x80) != 0);
            if (haveFriendly)
                checkMatch(friendly, f);
            if (haveDescription)
                checkMatch(description, d);

            const bool made = addListedDevice(
                table->entries, table->count, haveFriendly ? f.buffer.get() : nullptr, f.capacity,
                haveDescription ? d.buffer.get() : nullptr, d.capacity);
            const PortNumberMatch deciding = haveFriendly      ? expectedMatch(friendly)
                                             : haveDescription ? expectedMatch(description)
                                                               : PortNumberMatch{0, 0};
            FUZZ_CHECK(made == (deciding.portNumber != 0));
            if (made) {
                ++table->added;
                const std::wstring text = visible(description);
                table->expected[deciding.portNumber - 1] =
                    haveFriendly ? cutDescription(text)
                                 : cutDescription(text.substr(0, deciding.closingParen + 1));
            }
            break;
        }
        case 2: {
            // The open test: any number, the table's range and beyond.
            uint32_t number = in.byte();
            number = (number << 8) | in.byte();
            if (op & 0x10)
                number = (number << 16) | (static_cast<uint32_t>(in.byte()) << 8) | in.byte();
            const bool made = addOpenedPort(table->entries, table->count, number);
            FUZZ_CHECK(made == (number >= 1 && number <= kHighestPortNumber));
            if (made) {
                ++table->added;
                table->expected[number - 1].clear();
            }
            break;
        }
        default:
            if ((op & 0x30) == 0x30) {
                clearPortTable(table->entries, table->count);
                table->added = 0;
            }
            break;
        }
        checkTable(*table);
    }
    return 0;
}
