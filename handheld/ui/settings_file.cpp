#include "settings_file.h"

#include <cwchar>
#include <string>

#include "file_path.h"

#include "link_values.h"
#include "offered_bauds.h"

namespace {

constexpr wchar_t kSettingsFileName[] = L"Pelorin.dat";
constexpr int32_t kDefaultPortBaud = 9600;

// Open from the main window's creation to its destruction; user-interface thread only.
HANDLE settingsFile = INVALID_HANDLE_VALUE;

void programDirectory(wchar_t (&directory)[MAX_PATH])
{
    DWORD length = GetModuleFileNameW(nullptr, directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        directory[0] = L'\0';
        return;
    }
    wchar_t* slash = wcsrchr(directory, L'\\');
    if (slash != nullptr)
        slash[1] = L'\0';
    else
        directory[0] = L'\0';
}

void copyName(wchar_t* to, const char16_t* from)
{
    for (int i = 0; i < kPortDisplayNameUnits; ++i)
        to[i] = static_cast<wchar_t>(from[i]);
    to[kPortDisplayNameUnits - 1] = L'\0';
}

}  // namespace

void openSettingsFile(const wchar_t* directory)
{
    wchar_t own[MAX_PATH];
    const wchar_t* folder = directory;
    if (folder == nullptr || folder[0] == L'\0') {
        programDirectory(own);
        folder = own;
    }
    // A folder near MAX_PATH leaves no room for the name: the long form reaches it, and a
    // name that does not fit at all opens nothing rather than a file of a cut name.
    std::wstring path(kLongPathCapacity + 1, L'\0');
    const bool named = buildFilePath(folder, kSettingsFileName, L"", &path[0], path.size());

    settingsRecord = SettingsRecord{};
    settingsFile = !named ? INVALID_HANDLE_VALUE
                          : CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (settingsFile == INVALID_HANDLE_VALUE)
        return;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        uint8_t bytes[kSettingsRecordSize] = {};
        DWORD total = 0;
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(settingsFile, bytes + total, kSettingsRecordSize - total, &got,
                          nullptr) ||
                got == 0)
                break;
            total += got;
            if (total >= kSettingsRecordSize)
                break;
        }
        settingsRecord = settingsRecordFromBytes(bytes, total);
        protocolMode.store(settingsRecord.ProtocolMode);
        copyName(portDisplayName, settingsRecord.portDisplayName);
        // A rate the program does not offer (a damaged file holds 0, 1 or 10) would make the
        // port useless and the waits after commands absurd: the default stands instead.
        portBaud.store(isOfferedBaud(settingsRecord.portBaud) ? settingsRecord.portBaud
                                                              : kDefaultPortBaud);
    } else {
        settingsRecord = newFileSettingsRecord();
    }
}

void writeSettingsFile()
{
    if (settingsFile == INVALID_HANDLE_VALUE)
        return;
    settingsRecord.ProtocolMode = protocolMode.load();
    for (int i = 0; i < kPortNameUnits; ++i)
        settingsRecord.portDisplayName[i] = static_cast<char16_t>(portDisplayName[i]);
    settingsRecord.portDisplayName[kPortNameUnits - 1] = u'\0';
    settingsRecord.portBaud = portBaud.load();
    uint8_t bytes[kSettingsRecordSize];
    settingsRecordToBytes(settingsRecord, bytes);
    SetFilePointer(settingsFile, 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    WriteFile(settingsFile, bytes, kSettingsRecordSize, &written, nullptr);
    SetEndOfFile(settingsFile);
    CloseHandle(settingsFile);
    settingsFile = INVALID_HANDLE_VALUE;
}
