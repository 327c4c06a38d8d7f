// Files, folders and texts of the end-to-end tests: the programs' paths, a private working
// folder per test, the two settings files as the programs store them, NMEA sentences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nmea_text.h"
#include "test_texts.h"

std::wstring widen(const std::string& text);
// Environment variable, "" when unset.
std::string environment(const char* name);

// The programs under test, from the build (compile definitions).
std::wstring pelorinExe();
std::wstring orvaneExe();

// A fresh folder under the prefix's temp folder, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const wchar_t* tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const
    {
        return path_;
    }
    std::wstring file(const wchar_t* name) const
    {
        return path_ + L"\\" + name;
    }

private:
    std::wstring path_;
};

bool writeFileBytes(const std::wstring& path, const std::string& bytes);
bool readFileBytes(const std::wstring& path, std::string& bytes);
bool copyProgram(const std::wstring& from, const std::wstring& to);

// ".\Pelorin.INI" as Pelorin reads it.
std::string pelorinIni(const std::string& port, int baud, unsigned deviceId);
// A value of the INI file as the platform's profile functions read it ("" when missing).
std::wstring iniValue(const std::wstring& path, const wchar_t* key);

// Orvane's 180-byte "Pelorin.dat": protocol mode, port text, baud and the command pages' fields.
constexpr size_t kOrvaneRecordSize = 180;
std::string orvaneRecord(int32_t protocolMode, const std::wstring& portText, int32_t baud);
int32_t recordInt(const std::string& record, size_t offset);
// UTF-16 text at `offset` of at most `units` units; `terminated` tells whether a 0 ended it.
std::wstring recordText(const std::string& record, size_t offset, size_t units,
                        bool* terminated = nullptr);

// Seeded noise for garbage files (the same bytes on every run).
std::string pseudoRandomBytes(size_t count, uint32_t seed);
