// The table of serial ports the setup dialog lists, and how a port number is read out of
// a device's name. Platform-free: the Win32 discovery code feeds it what the device-setup
// database and the open test report, so all the string handling is testable natively.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kPortTableSize = 256;        // entry i is COM(i + 1)
constexpr size_t kPortDescriptionLength = 256;  // wide characters, NUL included
constexpr uint32_t kHighestPortNumber = kPortTableSize;

struct PortTableEntry {
    uint32_t portNumber;                          // n of COMn; 0 while the entry is unused
    uint32_t present;                             // 32-bit boolean: the port was found
    wchar_t description[kPortDescriptionLength];  // empty for ports found by the open test
};

// Where "(COMn)" sits in a device name.
struct PortNumberMatch {
    uint32_t portNumber;  // 1 ... 256; 0 when the name gives no usable port
    size_t closingParen;  // index of the ")" that ends the number (valid when portNumber != 0)
};

// Reads n out of the first "(COMn)" in `name`. The name ends at its NUL or after
// `capacity` characters, whichever comes first; nothing past that is read.
PortNumberMatch findPortNumber(const wchar_t* name, size_t capacity);

// Empties all entries and the count.
void clearPortTable(PortTableEntry (&table)[kPortTableSize], uint32_t& portCount);

// One device of the "Ports" setup class. `friendlyName` / `deviceDescription` are null when
// that property could not be read. The friendly name decides the port when it was read;
// otherwise the description does, and then also gives the entry its text, cut after the
// number's ")". Returns whether an entry was made present (and counted).
bool addListedDevice(PortTableEntry (&table)[kPortTableSize], uint32_t& portCount,
                     const wchar_t* friendlyName, size_t friendlyCapacity,
                     const wchar_t* deviceDescription, size_t descriptionCapacity);

// A port that opened in the open test: present with an empty description.
bool addOpenedPort(PortTableEntry (&table)[kPortTableSize], uint32_t& portCount,
                   uint32_t portNumber);
