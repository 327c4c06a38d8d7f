#include "other_sources.h"

#include <cstdio>
#include <cwchar>

#include "message_boxes.h"
#include "recording_files.h"
#include "replay_source.h"
#include "source_windows.h"
#include "tcp_source.h"

SourceSettings sourceSettings;

namespace {

constexpr wchar_t kSourceFileName[] = L"Pelorin sources.txt";
constexpr int kSourceFileCharacters = 1024;

TcpSource networkSource;
ReplaySource replaySource;
ReplayControls replayControls;
bool networkOpen = false;
bool replayOpen = false;
void (*deliverBytes)(const uint8_t* bytes, DWORD count) = nullptr;
void (*notifyStatus)() = nullptr;
bool (*replayHasRoom)() = nullptr;

void onSourceData(void*, const uint8_t* bytes, DWORD count)
{
    if (deliverBytes != nullptr)
        deliverBytes(bytes, count);
}

void onSourceStatus(void*)
{
    if (notifyStatus != nullptr)
        notifyStatus();
}

// The link takes a whole chunk (and cuts it into reads itself) or, while busy, nothing.
DWORD replayRoom(void*)
{
    return replayHasRoom == nullptr || replayHasRoom() ? kSourceChunkSize : 0;
}

// The folder of Pelorin.dat: the settings directory when one was given, else the program's
// own folder (never the root of the drive: an empty directory is not "\\").
void settingsFolder(const wchar_t* directory, wchar_t (&folder)[MAX_PATH])
{
    if (directory != nullptr && directory[0] != L'\0') {
        lstrcpynW(folder, directory, MAX_PATH);
    } else {
        const DWORD length = GetModuleFileNameW(nullptr, folder, MAX_PATH);
        wchar_t* slash = length > 0 && length < MAX_PATH ? wcsrchr(folder, L'\\') : nullptr;
        if (slash != nullptr)
            *slash = L'\0';
        else
            lstrcpynW(folder, L".", MAX_PATH);
    }
    const size_t length = wcslen(folder);
    if (length > 1 && folder[length - 1] == L'\\')
        folder[length - 1] = L'\0';
}

void sourceFilePath(const wchar_t* directory, wchar_t* path, int capacity)
{
    wchar_t folder[MAX_PATH];
    settingsFolder(directory, folder);
    swprintf(path, capacity, L"%ls\\%ls", folder, kSourceFileName);
}

HINSTANCE programInstance()
{
    return GetModuleHandleW(nullptr);
}

const wchar_t* fileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    }
    return name;
}

void showRecordingMessage(HWND owner, const wchar_t* text, bool warning)
{
    showMessageBox(owner, text, L"Record",
                   MB_OK | (warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

}  // namespace

void loadSourceSettings(const wchar_t* directory)
{
    sourceSettings = SourceSettings{};
    wchar_t path[MAX_PATH];
    sourceFilePath(directory, path, MAX_PATH);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    wchar_t text[kSourceFileCharacters];
    DWORD got = 0;
    if (ReadFile(file, text, sizeof text, &got, nullptr))
        sourceSettings = parseSourceSettings(text, got / sizeof(wchar_t));
    CloseHandle(file);
}

void saveSourceSettings(const wchar_t* directory)
{
    wchar_t text[kSourceFileCharacters];
    text[0] = 0xFEFF;
    const size_t length = formatSourceSettings(sourceSettings, text + 1, kSourceFileCharacters - 1);
    if (length == 0)
        return;
    wchar_t path[MAX_PATH];
    sourceFilePath(directory, path, MAX_PATH);
    HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>((length + 1) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
}

bool startOtherSource(HWND owner, void (*deliver)(const uint8_t* bytes, DWORD count),
                      void (*statusChanged)())
{
    stopOtherSource();
    deliverBytes = deliver;
    notifyStatus = statusChanged;
    const ReceiverSourceCallbacks callbacks{nullptr, &onSourceData, &onSourceStatus};
    wchar_t error[MAX_PATH + 100];
    if (sourceSettings.kind == SourceKind::Network) {
        networkOpen =
            networkSource.start(sourceSettings.networkHost,
                                static_cast<uint16_t>(sourceSettings.networkPort), callbacks);
        if (!networkOpen) {
            swprintf(error, MAX_PATH + 100, L"Couldn't read from %ls port %u!",
                     sourceSettings.networkHost, static_cast<unsigned>(sourceSettings.networkPort));
            showMessageBox(owner, error, L"Error!", MB_OK | MB_ICONEXCLAMATION);
        }
        return networkOpen;
    }
    if (sourceSettings.kind == SourceKind::Recording) {
        replaySource.receiveRoom = &replayRoom;
        replayOpen = replaySource.open(sourceSettings.recordingPath, sourceSettings.recordingBaud,
                                       callbacks, error, MAX_PATH + 100);
        if (!replayOpen) {
            showMessageBox(owner, error, L"Error!", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        replaySource.play();
        replayControls.show(programInstance(), owner, &replaySource, sourceSettings.recordingPath);
        return true;
    }
    return false;
}

void stopOtherSource()
{
    if (networkOpen)
        networkSource.stop();
    if (replayOpen) {
        replayControls.close();
        replaySource.close();
    }
    networkOpen = replayOpen = false;
}

bool otherSourceActive()
{
    return networkOpen || replayOpen;
}

bool writeToOtherSource(const void* bytes, DWORD length)
{
    if (!networkOpen)
        return false;
    return networkSource.write(static_cast<const uint8_t*>(bytes), length) == length;
}

void otherSourceName(wchar_t* text, int capacity)
{
    if (replayOpen)
        swprintf(text, capacity, L"%ls", fileNameOf(sourceSettings.recordingPath));
    else
        swprintf(text, capacity, L"%ls:%u", sourceSettings.networkHost,
                 static_cast<unsigned>(sourceSettings.networkPort));
}

void otherSourceStatus(wchar_t* text, int capacity)
{
    text[0] = L'\0';
    if (networkOpen) {
        networkSource.status(text, capacity);
    } else if (replayOpen) {
        replaySource.describe(text, capacity);
    }
}

void setReplayRoomQuery(bool (*hasRoom)())
{
    replayHasRoom = hasRoom;
}

void toggleRecording(HWND owner, const wchar_t* directory, const RecordingClock& clock)
{
    wchar_t folder[MAX_PATH];
    settingsFolder(directory, folder);
    toggleProgramRecording(owner, folder, showRecordingMessage, &clock);
}

bool reportRecordingFailure(HWND owner)
{
    if (!reportProgramRecordingFailure(owner, showRecordingMessage))
        return false;
    return true;
}

bool chooseNetworkSource(HWND owner)
{
    DWORD port = sourceSettings.networkPort;
    if (!askNetworkSource(programInstance(), owner, sourceSettings.networkHost, kSourceHostLength,
                          &port))
        return false;
    sourceSettings.networkPort = port;
    sourceSettings.kind = SourceKind::Network;
    return true;
}

bool chooseRecordingFile(HWND owner)
{
    if (!askRecordingFile(owner, sourceSettings.recordingPath, kSourcePathLength))
        return false;
    sourceSettings.kind = SourceKind::Recording;
    return true;
}
