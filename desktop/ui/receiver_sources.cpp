#include "receiver_sources.h"

#include <cstdio>
#include <cwchar>

#include "app_state.h"
#include "recording_files.h"
#include "replay_source.h"
#include "source_ids.h"
#include "source_windows.h"
#include "tcp_source.h"

SourceSettings sourceSettings;

namespace {

TcpSource networkSource;
ReplaySource replaySource;
ReplayControls replayControls;
void (*receivedBytes)(const uint8_t* bytes, DWORD count) = nullptr;
DWORD (*receiveRoom)() = nullptr;
bool networkOpen = false;
bool replayOpen = false;

void onSourceData(void*, const uint8_t* bytes, DWORD count)
{
    // The handler records the bytes, as it does for the serial port's.
    if (receivedBytes != nullptr)
        receivedBytes(bytes, count);
}

void onSourceStatus(void*)
{
    if (mainWindow != nullptr)
        PostMessageW(mainWindow, WM_SOURCE_STATUS, 0, 0);
}

// The receive ring's room: the replay feeds no more than that and keeps the rest for later.
DWORD replayRoom(void*)
{
    return receiveRoom == nullptr ? kSourceChunkSize : receiveRoom();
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
    MessageBoxW(owner, text, L"Record", MB_OK | (warning ? MB_ICONWARNING : MB_ICONINFORMATION));
}

}  // namespace

void resetSourceSettings()
{
    sourceSettings = SourceSettings{};
    sourceSettings.kind = ReceiverSourceKind::SerialPort;
    lstrcpynW(sourceSettings.networkHost, L"localhost", kNetworkHostLength);
    sourceSettings.networkPort = 10110;  // the port NMEA-over-TCP services commonly use
    sourceSettings.recordingBaud = 4800;
}

void loadSourceSettings(const wchar_t* iniPath, const wchar_t* section)
{
    resetSourceSettings();
    const UINT kind = GetPrivateProfileIntW(section, L"Source", 0, iniPath);
    // Connect opens the source used last: a COM port, a network receiver or a recording.
    sourceSettings.kind = kind == 1   ? ReceiverSourceKind::Network
                          : kind == 2 ? ReceiverSourceKind::Recording
                                      : ReceiverSourceKind::SerialPort;
    GetPrivateProfileStringW(section, L"NetworkHost", L"localhost", sourceSettings.networkHost,
                             kNetworkHostLength, iniPath);
    const UINT port = GetPrivateProfileIntW(section, L"NetworkPort", 10110, iniPath);
    sourceSettings.networkPort = port >= 1 && port <= 65535 ? port : 10110;
    GetPrivateProfileStringW(section, L"ReplayFile", L"", sourceSettings.recordingPath, MAX_PATH,
                             iniPath);
    const UINT baud = GetPrivateProfileIntW(section, L"ReplayBaudRate", 4800, iniPath);
    sourceSettings.recordingBaud = baud >= 300 && baud <= 921600 ? baud : 4800;
}

namespace {

// A key at its default is left out (and taken out), so the file of a user who never chose
// another source reads as it always did.
void writeUnlessDefault(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                        const wchar_t* defaultValue, const wchar_t* iniPath)
{
    WritePrivateProfileStringW(section, key, wcscmp(value, defaultValue) == 0 ? nullptr : value,
                               iniPath);
}

}  // namespace

void saveSourceSettings(const wchar_t* iniPath, const wchar_t* section)
{
    SourceSettings defaults;
    const SourceSettings saved = sourceSettings;
    resetSourceSettings();
    defaults = sourceSettings;
    sourceSettings = saved;
    wchar_t number[16], defaultNumber[16];
    swprintf(number, 16, L"%d", static_cast<int>(saved.kind));
    writeUnlessDefault(section, L"Source", number, L"0", iniPath);
    writeUnlessDefault(section, L"NetworkHost", saved.networkHost, defaults.networkHost, iniPath);
    swprintf(number, 16, L"%lu", static_cast<unsigned long>(saved.networkPort));
    swprintf(defaultNumber, 16, L"%lu", static_cast<unsigned long>(defaults.networkPort));
    writeUnlessDefault(section, L"NetworkPort", number, defaultNumber, iniPath);
    writeUnlessDefault(section, L"ReplayFile", saved.recordingPath, L"", iniPath);
    swprintf(number, 16, L"%lu", static_cast<unsigned long>(saved.recordingBaud));
    swprintf(defaultNumber, 16, L"%lu", static_cast<unsigned long>(defaults.recordingBaud));
    writeUnlessDefault(section, L"ReplayBaudRate", number, defaultNumber, iniPath);
}

void setReceivedBytesHandler(void (*handler)(const uint8_t* bytes, DWORD count))
{
    receivedBytes = handler;
}

void setReceiveRoomQuery(DWORD (*room)())
{
    receiveRoom = room;
}

bool otherSourceOpen()
{
    return networkOpen || replayOpen;
}

bool openOtherSource(HWND owner)
{
    closeOtherSource();
    const ReceiverSourceCallbacks callbacks{nullptr, &onSourceData, &onSourceStatus};
    wchar_t error[MAX_PATH + 100];
    switch (sourceSettings.kind) {
    case ReceiverSourceKind::Network:
        networkOpen =
            networkSource.start(sourceSettings.networkHost,
                                static_cast<uint16_t>(sourceSettings.networkPort), callbacks);
        if (!networkOpen) {
            swprintf(
                error, MAX_PATH + 100, L"\"%ls\" port %lu is not a network address to read from.",
                sourceSettings.networkHost, static_cast<unsigned long>(sourceSettings.networkPort));
            MessageBoxW(owner, error, L"Network Source", MB_OK | MB_ICONWARNING);
        }
        return networkOpen;
    case ReceiverSourceKind::Recording:
        replaySource.receiveRoom = &replayRoom;
        replayOpen = replaySource.open(sourceSettings.recordingPath, sourceSettings.recordingBaud,
                                       callbacks, error, MAX_PATH + 100);
        if (!replayOpen) {
            MessageBoxW(owner, error, L"Replay", MB_OK | MB_ICONWARNING);
            return false;
        }
        replaySource.play();
        showReplayWindow(owner);
        return true;
    case ReceiverSourceKind::SerialPort:
        break;
    }
    return false;
}

void closeOtherSource()
{
    if (networkOpen)
        networkSource.stop();
    if (replayOpen) {
        closeReplayWindow();
        replaySource.close();
    }
    networkOpen = replayOpen = false;
}

bool receiverTakesCommands(wchar_t* why, int capacity)
{
    if (replayOpen) {
        swprintf(why, capacity,
                 L"A recording is playing: commands go to a receiver, not to a file.");
        return false;
    }
    if (networkOpen) {
        if (networkSource.state() == TcpSourceState::Connected)
            return true;
        swprintf(why, capacity, L"The network receiver is not connected at the moment.");
        return false;
    }
    if (portIsOpen())
        return true;
    swprintf(why, capacity, L"No receiver is connected.");
    return false;
}

DWORD writeToReceiver(const uint8_t* bytes, DWORD count)
{
    if (networkOpen)
        return networkSource.write(bytes, count);
    if (replayOpen)
        return 0;
    return serialPort.write(bytes, count);
}

void describeSource(wchar_t* text, int capacity)
{
    if (networkOpen || (!replayOpen && sourceSettings.kind == ReceiverSourceKind::Network))
        swprintf(text, capacity, L"%ls:%lu", sourceSettings.networkHost,
                 static_cast<unsigned long>(sourceSettings.networkPort));
    else if (replayOpen)
        swprintf(text, capacity, L"%ls", fileNameOf(sourceSettings.recordingPath));
    else
        swprintf(text, capacity, L"%ls", portSettings.portName);
}

void sourceStatus(wchar_t* text, int capacity)
{
    text[0] = L'\0';
    if (networkOpen) {
        networkSource.status(text, capacity);
    } else if (replayOpen) {
        replaySource.describe(text, capacity);
    }
}

namespace {
// The recording reads the program's clock (the reader thread too: plain function calls).
uint64_t recordingTicks()
{
    return programClock.ticks();
}
void recordingLocalNow(SYSTEMTIME* local)
{
    programClock.readLocal(local);
}
}  // namespace

void toggleRecording(HWND owner, const wchar_t* folder)
{
    const RecordingClock clock{recordingTicks, recordingLocalNow};
    toggleProgramRecording(owner, folder, showRecordingMessage, &clock);
}

bool reportRecordingFailure(HWND owner)
{
    if (!reportProgramRecordingFailure(owner, showRecordingMessage))
        return false;
    if (mainWindow != nullptr)
        InvalidateRect(GetDlgItem(mainWindow, IDM_RECORD), nullptr, FALSE);
    return true;
}

HWND replayWindow()
{
    return replayControls.window();
}

void showReplayWindow(HWND owner)
{
    replayControls.show(appInstance, owner, &replaySource, sourceSettings.recordingPath);
}

void closeReplayWindow()
{
    replayControls.close();
}

bool chooseNetworkSource(HWND owner)
{
    if (!askNetworkSource(appInstance, owner, sourceSettings.networkHost, kNetworkHostLength,
                          &sourceSettings.networkPort))
        return false;
    sourceSettings.kind = ReceiverSourceKind::Network;
    return true;
}

bool chooseRecordingFile(HWND owner, DWORD bareBaud)
{
    if (!askRecordingFile(owner, sourceSettings.recordingPath, MAX_PATH))
        return false;
    if (bareBaud >= 300)
        sourceSettings.recordingBaud = bareBaud;
    sourceSettings.kind = ReceiverSourceKind::Recording;
    return true;
}
