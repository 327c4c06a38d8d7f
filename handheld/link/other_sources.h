// Orvane's receiver sources besides its COM port: a TCP server and a recording played back,
// and the recording of whatever the receiver sends. The link opens them in place of the
// port (see connectPort); what their threads receive reaches the same dispatch as the
// reader's chunks, but on the user-interface thread.
//
// Threads: the user-interface thread calls everything here except recordReceivedBytes (the
// reader; a source's bytes are recorded when the user-interface thread decodes them).
#pragma once

#include <windows.h>

#include <cstdint>

#include "recording_files.h"

#include "source_settings.h"

// Transitional name for the app's source settings (orvane_app.cpp).
extern SourceSettings& sourceSettings;

// The second settings file beside Pelorin.dat.
void loadSourceSettings(const wchar_t* directory);
void saveSourceSettings(const wchar_t* directory);

// Opens the source sourceSettings names (network or recording). Its thread only buffers
// what it receives (at most 256 KB; beyond that it waits for room) and posts a notice; the
// chunks go to `deliver` on this, the user-interface thread, when the notice is handled.
// State changes go to `statusChanged` on the source's thread. Failures are shown in an
// "Error!" box over owner.
bool startOtherSource(HWND owner, void (*deliver)(const uint8_t* bytes, DWORD count),
                      void (*statusChanged)());
// The clock that paces a replay and times a network receiver's data (the system's until the
// program hands over its own); takes effect at the next start.
void useOtherSourceClock(const ProgramTime& clock);
// Ends the source's thread (bounded, never waiting on it without carrying out sent
// messages) and drops what it received that was not decoded yet.
void stopOtherSource();
// Received and not yet handed to `deliver`; dropping it (a retune: what is on its way was
// sent the old way).
uint32_t otherSourcePendingBytes();
void discardOtherSourceBytes();
bool otherSourceActive();
// Commands to a network receiver; false for a recording (it takes none) or a dropped link.
bool writeToOtherSource(const void* bytes, DWORD length);
// "host:port" or the recording's file name, for the status bar.
void otherSourceName(wchar_t* text, int capacity);
// The network's own words or the replay's position; empty when nothing to say.
void otherSourceStatus(wchar_t* text, int capacity);
// Before a replay chunk: false while the program has no room for it (optional; the buffer
// above is asked first).
void setReplayRoomQuery(bool (*hasRoom)());

// Records beside Pelorin.dat (`directory`, or the program's folder when empty); a recording
// started reads the program's `clock`.
void toggleRecording(HWND owner, const wchar_t* directory, const ProgramTime& clock);
bool reportRecordingFailure(HWND owner);

// The port dialog's and the Tools menu's choices; true when a source was chosen.
bool chooseNetworkSource(HWND owner);
bool chooseRecordingFile(HWND owner);
