#include "e2e_files.h"

#include <windows.h>

#include <cstdio>

std::wstring widen(const std::string& text)
{
    std::wstring wide;
    for (unsigned char c : text)
        wide += static_cast<wchar_t>(c);
    return wide;
}

std::string environment(const char* name)
{
    char value[1024];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::wstring pelorinExe()
{
    return windowsPathOf(PELORIN_EXE);
}

std::wstring orvaneExe()
{
    return windowsPathOf(ORVANE_EXE);
}

namespace {

void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(full);
            else {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder(const wchar_t* tag)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    wchar_t name[MAX_PATH];
    swprintf(name, MAX_PATH, L"%lspelorin-e2e-%ls-%lu-%u", base, tag, GetCurrentProcessId(),
             ++counter);
    path_ = name;
    removeTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    removeTree(path_);
}

bool writeFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool readFileBytes(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return true;
}

bool copyProgram(const std::wstring& from, const std::wstring& to)
{
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

std::string pelorinIni(const std::string& port, int baud, unsigned deviceId)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "[Pelorin]\r\nPort=%s\r\nProtocol=NMEA\r\nBaudRate=%d\r\nDeviceID=%u\r\n",
                  port.c_str(), baud, deviceId);
    return text;
}

std::wstring iniValue(const std::wstring& path, const wchar_t* key)
{
    wchar_t value[256] = {};
    GetPrivateProfileStringW(L"Pelorin", key, L"", value, 256, path.c_str());
    return value;
}

namespace {

void putInt(std::string& record, size_t offset, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void putText(std::string& record, size_t offset, size_t units, const std::wstring& text)
{
    for (size_t i = 0; i < units; ++i) {
        const uint16_t unit = i + 1 < units && i < text.size() ? static_cast<uint16_t>(text[i]) : 0;
        record[offset + 2 * i] = static_cast<char>(unit & 0xFF);
        record[offset + 2 * i + 1] = static_cast<char>(unit >> 8);
    }
}

}  // namespace

std::string orvaneRecord(int32_t protocolMode, const std::wstring& portText, int32_t baud)
{
    std::string record(kOrvaneRecordSize, '\0');
    putInt(record, 0, protocolMode);
    putText(record, 4, 32, portText);
    putInt(record, 68, baud);
    const wchar_t* rates[10] = {L"1", L"0", L"5", L"5", L"1", L"1", L"0", L"0", L"0", L"0"};
    for (size_t i = 0; i < 10; ++i)
        putText(record, 72 + 10 * i, 5, rates[i]);
    putInt(record, 172, 38400);
    putInt(record, 176, 9600);
    return record;
}

int32_t recordInt(const std::string& record, size_t offset)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(record[offset + i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

std::wstring recordText(const std::string& record, size_t offset, size_t units, bool* terminated)
{
    std::wstring text;
    bool ended = false;
    for (size_t i = 0; i < units && offset + 2 * i + 1 < record.size(); ++i) {
        const uint16_t unit =
            static_cast<uint16_t>(static_cast<unsigned char>(record[offset + 2 * i]) |
                                  (static_cast<unsigned char>(record[offset + 2 * i + 1]) << 8));
        if (unit == 0) {
            ended = true;
            break;
        }
        text += static_cast<wchar_t>(unit);
    }
    if (terminated)
        *terminated = ended;
    return text;
}

std::string pseudoRandomBytes(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    uint32_t state = seed ? seed : 1;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}
