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
bool networkHostReplaced = false;

namespace {

TcpSource networkSource;
ReplaySource replaySource;
ReplayControls replayControls;
void (*receivedBytes)(const uint8_t* bytes, DWORD count) = nullptr;
void (*receivedPause)() = nullptr;
DWORD (*receiveRoom)() = nullptr;
bool networkOpen = false;
bool replayOpen = false;

void onSourceData(void*, const uint8_t* bytes, DWORD count)
{
    // The handler records the bytes, as it does for the serial port's.
    if (receivedBytes != nullptr)
        receivedBytes(bytes, count);
}

void onSourceQuiet(void*)
{
    if (receivedPause != nullptr)
        receivedPause();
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
    sourceSettings.networkPort = kDefaultNetworkPort;
    sourceSettings.recordingBaud = kDefaultReplayBaud;
}

void loadSourceSettings(const wchar_t* iniPath, const wchar_t* section)
{
    resetSourceSettings();
    sourceSettings.kind =
        sourceKindFromProfile(GetPrivateProfileIntW(section, L"Source", 0, iniPath));
    GetPrivateProfileStringW(section, L"NetworkHost", L"localhost", sourceSettings.networkHost,
                             kNetworkHostLength, iniPath);
    // An empty value (or one that starts with a NUL, which reads back empty) names no host:
    // the source would fail to start with nothing to show for it.
    networkHostReplaced = sourceSettings.networkHost[0] == L'\0';
    if (networkHostReplaced)
        lstrcpynW(sourceSettings.networkHost, L"localhost", kNetworkHostLength);
    sourceSettings.networkPort = networkPortFromProfile(
        GetPrivateProfileIntW(section, L"NetworkPort", kDefaultNetworkPort, iniPath));
    GetPrivateProfileStringW(section, L"ReplayFile", L"", sourceSettings.recordingPath, MAX_PATH,
                             iniPath);
    sourceSettings.recordingBaud = replayBaudFromProfile(
        GetPrivateProfileIntW(section, L"ReplayBaudRate", kDefaultReplayBaud, iniPath));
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

void writeNumber(const wchar_t* section, const wchar_t* key, uint32_t value, uint32_t defaultValue,
                 const wchar_t* iniPath)
{
    wchar_t text[kSourceNumberTextLength];
    const bool differs = sourceNumberText(value, defaultValue, text);
    WritePrivateProfileStringW(section, key, differs ? text : nullptr, iniPath);
}

}  // namespace

void saveSourceSettings(const wchar_t* iniPath, const wchar_t* section)
{
    const SourceSettings& saved = sourceSettings;
    writeNumber(section, L"Source", static_cast<uint32_t>(saved.kind), 0, iniPath);
    writeUnlessDefault(section, L"NetworkHost", saved.networkHost, L"localhost", iniPath);
    writeNumber(section, L"NetworkPort", saved.networkPort, kDefaultNetworkPort, iniPath);
    writeUnlessDefault(section, L"ReplayFile", saved.recordingPath, L"", iniPath);
    writeNumber(section, L"ReplayBaudRate", saved.recordingBaud, kDefaultReplayBaud, iniPath);
}

void setReceivedPauseHandler(void (*handler)())
{
    receivedPause = handler;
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

ReceiverSourceKind openSourceKind()
{
    if (replayOpen)
        return ReceiverSourceKind::Recording;
    return networkOpen ? ReceiverSourceKind::Network : ReceiverSourceKind::SerialPort;
}

bool openOtherSource(HWND owner)
{
    closeOtherSource();
    const ReceiverSourceCallbacks callbacks{nullptr, &onSourceData, &onSourceStatus,
                                            &onSourceQuiet};
    wchar_t error[MAX_PATH + 100];
    switch (sourceSettings.kind) {
    case ReceiverSourceKind::Network:
        if (networkHostReplaced) {
            networkHostReplaced = false;
            swprintf(error, MAX_PATH + 100,
                     L"The NetworkHost setting in Pelorin.INI is empty or damaged, so Pelorin "
                     L"connects to %ls. To read another host, choose Network... in the port "
                     L"dialog.",
                     sourceSettings.networkHost);
            MessageBoxW(owner, error, L"Network Source", MB_OK | MB_ICONINFORMATION);
        }
        networkSource.clock = programClock.time;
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
        replaySource.setClock(*programClock.time);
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

bool networkSourceTrouble(wchar_t* text, int capacity)
{
    if (!networkOpen || networkSource.state() == TcpSourceState::Connected)
        return false;
    const TcpFailure failure = networkSource.failure();
    if (networkSource.state() == TcpSourceState::Connecting || failure == TcpFailure::None)
        swprintf(text, capacity, L"connecting...");
    else if (failure == TcpFailure::Closed)
        swprintf(text, capacity, L"connection closed by the receiver");
    else
        swprintf(text, capacity, L"cannot connect: %ls", tcpFailureWords(failure));
    return true;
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

void toggleRecording(HWND owner, const wchar_t* folder)
{
    toggleProgramRecording(owner, folder, showRecordingMessage, *programClock.time);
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
