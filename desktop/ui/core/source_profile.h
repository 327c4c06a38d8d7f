// Pelorin.INI's receiver source keys (Source, NetworkPort, ReplayBaudRate): what the numbers
// the profile functions read from them mean, and the text each is saved as. Reading and
// writing the file are the platform's; everything between is here.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ReceiverSourceKind : int32_t { SerialPort = 0, Network = 1, Recording = 2 };

constexpr uint32_t kDefaultNetworkPort = 10110;  // the port NMEA-over-TCP services commonly use
constexpr uint32_t kDefaultReplayBaud = 4800;    // pace of a capture without an index

// The numbers as the profile reads them (absent keys give the defaults). A value out of
// its range is damage and gives the default: a COM port, port 10110, 4800 baud.
ReceiverSourceKind sourceKindFromProfile(unsigned value);
uint32_t networkPortFromProfile(unsigned value);
uint32_t replayBaudFromProfile(unsigned value);

// A number key's text as saved (decimal, NUL-terminated), and false when the value is the
// key's default: the key is then taken out, so a file whose user never chose another source
// reads as it always did.
constexpr size_t kSourceNumberTextLength = 11;  // any 32-bit value and its NUL
bool sourceNumberText(uint32_t value, uint32_t defaultValue,
                      wchar_t (&text)[kSourceNumberTextLength]);
