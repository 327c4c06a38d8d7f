// Orvane's choice of receiver source (its COM port, a TCP server or a recording) and the
// last of each kind, kept in a small text file beside Pelorin.dat (whose 180 bytes have no
// room for them): one "Key=Value" line each, UTF-16, unknown keys and damaged values
// ignored so an old or hand-edited file still loads with defaults.
#pragma once

#include <cstddef>
#include <cstdint>

enum class SourceKind : int32_t { SerialPort = 0, Network = 1, Recording = 2 };

constexpr int kSourceHostLength = 256;
constexpr int kSourcePathLength = 260;

struct SourceSettings {
    SourceKind kind = SourceKind::SerialPort;
    wchar_t networkHost[kSourceHostLength] = L"localhost";
    uint32_t networkPort = 10110;
    wchar_t recordingPath[kSourcePathLength] = L"";
    uint32_t recordingBaud = 4800;  // pace of a capture without an index
    // Read, not saved: the file's NetworkHost was empty or damaged (a NUL, too long), so the
    // default stands in and the program says so.
    bool hostRefused = false;
};

// Reads the file's text (`length` characters, no NUL needed) over the defaults.
SourceSettings parseSourceSettings(const wchar_t* text, size_t length);
// Writes the settings as text into `out` (NUL-terminated); the characters written, or 0
// when `capacity` is too small.
size_t formatSourceSettings(const SourceSettings& settings, wchar_t* out, size_t capacity);
