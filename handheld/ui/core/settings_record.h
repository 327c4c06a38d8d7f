// The handheld settings file "Pelorin.dat": one 180-byte little-endian record, stored as the
// whole file. The offsets are the file format, so they are pinned below.
//
// Platform-free: the window code reads and writes the bytes, this file only says what they
// mean and how a damaged file is made safe to use.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSettingsRecordSize = 180;
constexpr int kPortNameUnits = 32;  // 31 characters and the terminator
constexpr int kNmeaRateCount = 10;  // GGA, GLL, GSA, GSV, RMC, VTG, MSS, User, User, User
constexpr int kNmeaRateUnits = 5;   // 4 characters and the terminator

// UTF-16 units are kept as char16_t so the record has the same size on every compiler
// (wchar_t is 4 bytes natively).
struct SettingsRecord {
    int32_t ProtocolMode;                                   // 0 detect, 1 NMEA, 2 SiRF binary
    char16_t portDisplayName[kPortNameUnits];               // "Serial   COM1:"
    int32_t portBaud;                                       // rate used when opening the port
    char16_t nmeaRateText[kNmeaRateCount][kNmeaRateUnits];  // output rates of the NMEA page
    int32_t sirfPageBaud;                                   // last choice on the SiRF page
    int32_t nmeaPageBaud;                                   // last choice on the NMEA page
};

static_assert(sizeof(SettingsRecord) == kSettingsRecordSize, "file record is 180 bytes");
static_assert(offsetof(SettingsRecord, ProtocolMode) == 0, "file offset");
static_assert(offsetof(SettingsRecord, portDisplayName) == 4, "file offset");
static_assert(offsetof(SettingsRecord, portBaud) == 68, "file offset");
static_assert(offsetof(SettingsRecord, nmeaRateText) == 72, "file offset");
static_assert(offsetof(SettingsRecord, sirfPageBaud) == 172, "file offset");
static_assert(offsetof(SettingsRecord, nmeaPageBaud) == 176, "file offset");

// Values a newly created file starts with. The port name and baud are left empty/zero: the
// program writes its current values there at exit.
SettingsRecord newFileSettingsRecord();

// The record as read from a file of `size` bytes: a short file fills only the beginning and
// the rest stays zero; bytes beyond 180 are ignored. The result is made safe with
// makeSettingsRecordSafe.
SettingsRecord settingsRecordFromBytes(const uint8_t* bytes, size_t size);

// A file written by something else, or cut short, may hold a port name or rate text without
// its terminator, or a protocol value the program has no route for. Afterwards every text is
// terminated within its field and ProtocolMode is 0, 1 or 2 (anything else becomes 0, detect).
void makeSettingsRecordSafe(SettingsRecord& record);

// The 180 bytes to write.
void settingsRecordToBytes(const SettingsRecord& record, uint8_t (&bytes)[kSettingsRecordSize]);
