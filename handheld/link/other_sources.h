// Orvane's receiver sources besides its COM port: a TCP server and a recording played back,
// and the recording of whatever the receiver sends. The link opens them in place of the
// port (see connectPort); their threads hand chunks to the same dispatch as the reader.
//
// Threads: the user-interface thread calls everything here except recordReceivedBytes (the
// reader or a source thread).
#pragma once

#include <windows.h>

#include <cstdint>

#include "recording_files.h"

#include "source_settings.h"

extern SourceSettings sourceSettings;

// The second settings file beside Pelorin.dat.
void loadSourceSettings(const wchar_t* directory);
void saveSourceSettings(const wchar_t* directory);

// Opens the source sourceSettings names (network or recording); the chunks go to `deliver`
// and state changes to `statusChanged`, both on the source's thread. Failures are shown in
// an "Error!" box over owner.
bool startOtherSource(HWND owner, void (*deliver)(const uint8_t* bytes, DWORD count),
                      void (*statusChanged)());
void stopOtherSource();
bool otherSourceActive();
// Commands to a network receiver; false for a recording (it takes none) or a dropped link.
bool writeToOtherSource(const void* bytes, DWORD length);
// "host:port" or the recording's file name, for the status bar.
void otherSourceName(wchar_t* text, int capacity);
// The network's own words or the replay's position; empty when nothing to say.
void otherSourceStatus(wchar_t* text, int capacity);
// Before a replay chunk: false while the program has not taken the last one (optional).
void setReplayRoomQuery(bool (*hasRoom)());

// Records beside Pelorin.dat (`directory`, or the program's folder when empty); a recording
// started reads the program's `clock`.
void toggleRecording(HWND owner, const wchar_t* directory, const RecordingClock& clock);
bool reportRecordingFailure(HWND owner);

// The port dialog's and the Tools menu's choices; true when a source was chosen.
bool chooseNetworkSource(HWND owner);
bool chooseRecordingFile(HWND owner);
