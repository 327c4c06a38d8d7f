#include "port_table.h"

namespace {

// Length of a name that ends at its NUL or at `capacity`, whichever comes first.
size_t boundedLength(const wchar_t* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length] != L'\0')
        ++length;
    return length;
}

void copyBounded(wchar_t (&to)[kPortDescriptionLength], const wchar_t* from, size_t length)
{
    if (length > kPortDescriptionLength - 1)
        length = kPortDescriptionLength - 1;
    for (size_t i = 0; i < length; ++i)
        to[i] = from[i];
    to[length] = L'\0';
}

PortTableEntry* entryFor(PortTableEntry (&table)[kPortTableSize], uint32_t portNumber)
{
    if (portNumber < 1 || portNumber > kHighestPortNumber)
        return nullptr;
    return &table[portNumber - 1];
}

}  // namespace

PortNumberMatch findPortNumber(const wchar_t* name, size_t capacity)
{
    const PortNumberMatch none{0, 0};
    if (name == nullptr)
        return none;
    const size_t length = boundedLength(name, capacity);
    static const wchar_t marker[] = {L'(', L'C', L'O', L'M'};
    const size_t markerLength = sizeof marker / sizeof marker[0];

    for (size_t start = 0; start + markerLength <= length; ++start) {
        size_t k = 0;
        while (k < markerLength && name[start + k] == marker[k])
            ++k;
        if (k < markerLength)
            continue;

        // Only the first "(COM" counts. The character right after it always belongs to
        // the number, so the ")" is looked for from the one after that.
        const size_t digits = start + markerLength;
        size_t close = digits + 1;
        while (close < length && name[close] != L')')
            ++close;
        if (close >= length)
            return none;  // no ")" before the name ends: not a "(COMn)" name

        // Decimal up to the first non-digit; once past the table's range the value can
        // only grow, so stop counting there instead of overflowing.
        uint32_t number = 0;
        for (size_t i = digits; i < close && name[i] >= L'0' && name[i] <= L'9'; ++i) {
            number = number * 10 + static_cast<uint32_t>(name[i] - L'0');
            if (number > kHighestPortNumber)
                return none;
        }
        if (number < 1)
            return none;
        return PortNumberMatch{number, close};
    }
    return none;
}

void clearPortTable(PortTableEntry (&table)[kPortTableSize], uint32_t& portCount)
{
    for (PortTableEntry& entry : table) {
        entry.portNumber = 0;
        entry.present = 0;
        for (wchar_t& c : entry.description)
            c = L'\0';
    }
    portCount = 0;
}

bool addListedDevice(PortTableEntry (&table)[kPortTableSize], uint32_t& portCount,
                     const wchar_t* friendlyName, size_t friendlyCapacity,
                     const wchar_t* deviceDescription, size_t descriptionCapacity)
{
    if (friendlyName != nullptr) {
        const PortNumberMatch match = findPortNumber(friendlyName, friendlyCapacity);
        PortTableEntry* entry = entryFor(table, match.portNumber);
        if (entry == nullptr)
            return false;
        entry->portNumber = match.portNumber;
        entry->present = 1;
        // A device listed twice overwrites the first one's text, so start from empty.
        copyBounded(entry->description, deviceDescription,
                    deviceDescription ? boundedLength(deviceDescription, descriptionCapacity) : 0);
        ++portCount;
        return true;
    }

    if (deviceDescription == nullptr)
        return false;
    const PortNumberMatch match = findPortNumber(deviceDescription, descriptionCapacity);
    PortTableEntry* entry = entryFor(table, match.portNumber);
    if (entry == nullptr)
        return false;
    entry->portNumber = match.portNumber;
    entry->present = 1;
    // The description up to and including the ")" that ends the number.
    copyBounded(entry->description, deviceDescription, match.closingParen + 1);
    ++portCount;
    return true;
}

bool addOpenedPort(PortTableEntry (&table)[kPortTableSize], uint32_t& portCount,
                   uint32_t portNumber)
{
    PortTableEntry* entry = entryFor(table, portNumber);
    if (entry == nullptr)
        return false;
    entry->portNumber = portNumber;
    entry->present = 1;
    entry->description[0] = L'\0';
    ++portCount;
    return true;
}
