// Where Pelorin's receiver bytes come from besides a COM port: a TCP server or a recording
// played back; and the recording of whatever the source sends.
//
// Each source has a thread of its own that hands its chunks to the same path as the serial
// reader (the handler set with setReceivedBytesHandler), so the decoder and the views can't
// tell a replay or a network receiver from a serial one. Commands go to the port or the
// network; a recording takes none.
//
// Threads: everything here belongs to the UI thread except recordReceivedBytes (any source
// thread) and the handler the source threads call.
#pragma once

#include <windows.h>

#include <cstdint>

#include "recording_files.h"
#include "source_profile.h"

constexpr int kNetworkHostLength = 256;

// The last source of each kind, kept in the settings file.
struct SourceSettings {
    ReceiverSourceKind kind;
    wchar_t networkHost[kNetworkHostLength];
    DWORD networkPort;
    wchar_t recordingPath[MAX_PATH];  // the last file replayed
    DWORD recordingBaud;              // pace of a capture without an index
};

extern SourceSettings sourceSettings;
// The settings file named an empty or damaged network host, so the default one stands in;
// the next connect to the network source says so once.
extern bool networkHostReplaced;

// Posted to the main window when a network or replay source changed state.
constexpr UINT WM_SOURCE_STATUS = WM_APP + 0x21;

void resetSourceSettings();
void loadSourceSettings(const wchar_t* iniPath, const wchar_t* section);
void saveSourceSettings(const wchar_t* iniPath, const wchar_t* section);

// Where the source threads deliver bytes (the program's serial data path), and whom they
// tell when a delivery is complete (the reader's pause notice).
void setReceivedBytesHandler(void (*handler)(const uint8_t* bytes, DWORD count));
void setReceivedPauseHandler(void (*handler)());
// Before a replay chunk: room left for it in the program's receive buffer.
void setReceiveRoomQuery(DWORD (*room)());

// True while a network or replay source is open.
bool otherSourceOpen();
// What Connect opened: a replay or a network source while one is open, else the COM port.
ReceiverSourceKind openSourceKind();
// Opens the source that sourceSettings names (network or recording); shows the failure in
// a message box over `owner` and returns false when it can't be opened.
bool openOtherSource(HWND owner);
void closeOtherSource();

// Whether commands can go to the receiver now; when not, `why` says so in words.
bool receiverTakesCommands(wchar_t* why, int capacity);
// Port or network: the bytes written.
DWORD writeToReceiver(const uint8_t* bytes, DWORD count);

// The network source's own words ("Connected to ...", "... retrying in 4 s"), or the
// replay's ("Replay paused at 01:20 of 05:00"); empty for a COM port.
void sourceStatus(wchar_t* text, int capacity);
// While a network source is open but not connected: the status box's few words for why
// ("cannot connect: connection refused", "connecting..."); false otherwise.
bool networkSourceTrouble(wchar_t* text, int capacity);

// Recording: raw bytes of every source, as they arrive, beside the settings.
// Starts or stops; tells the user where the recording went, or why it failed.
void toggleRecording(HWND owner, const wchar_t* folder);
// Call now and then on the UI thread: a recording that stopped by itself (disk full) is
// reported once. True when it did.
bool reportRecordingFailure(HWND owner);

// The port dialog's "File..." and "Network..." choices: ask, store the choice in
// sourceSettings (kind included) and return true, or false when the user cancelled. A
// capture without an index is paced at `bareBaud` (the dialog's rate).
bool chooseNetworkSource(HWND owner);
bool chooseRecordingFile(HWND owner, DWORD bareBaud);

// The replay controls (play, pause, speed, position), open while a recording plays.
HWND replayWindow();
void showReplayWindow(HWND owner);
void closeReplayWindow();
