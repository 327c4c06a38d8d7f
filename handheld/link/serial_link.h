// The handheld program's serial link: opening and configuring the port, connect and
// disconnect, the reader thread that feeds received chunks to the receive dispatch, baud
// changes and command writes.
//
// Threads.  connectPort, disconnectPort, setBaudRate (from the menus and pages) and
// writeCommand run on the user-interface thread. The reader thread exists while the port is
// open; it installs the view's handlers, then loops: wait for received bytes, take
// receiveLock, read at most 2047 bytes, lamp on, dispatch unless paused, lamp off, release.
// Detection calls setBaudRate and the purge from the reader thread.
//
// Ending a connection: disconnectPort wakes the reader's wait, lets the thread end and joins
// it before the handle is closed, so a reader never touches a closed (or already reused)
// handle, and an immediate reconnect finds no reader left over. While it joins it still
// carries out the window messages the reader sends, so a reader that is updating a view
// cannot hold it up.
#pragma once

#include <windows.h>

#include <cstdint>

#include "link_values.h"
#include "nmea_stream_parser.h"
#include "receive_dispatch.h"
#include "sirf_stream_parser.h"

// What the link shows in the main window. The main window implements it; every call but
// showPortOpen comes (also) from the reader thread.
class LinkView {
public:
    virtual ~LinkView() = default;
    // Installs the application's handlers in the parsers' slots (reader thread, at its start).
    virtual void installHandlers(NmeaStreamParser& nmea, SirfStreamParser& sirf) = 0;
    // Connect button, menu items, status part 0, timer 137 and the message list redraw, for
    // an open or a closed port (user-interface thread).
    virtual void showPortOpen(bool open) = 0;
    // Status parts 1 and 2.
    virtual void showPortRate(const wchar_t* deviceName, int32_t baud) = 0;
    // Around each chunk: on marks activity, which the main window's timer shows by blinking
    // the lamp. Costs nothing on the data path (no wait, no window message).
    virtual void setActivityLamp(bool on) = 0;
    // The reader switches the message list's redraw off before each chunk it decodes.
    virtual void holdMessageListRedraw() = 0;
    // A line straight into the message list ("Port Read File Error!").
    virtual void addRawMessageLine(const wchar_t* line) = 0;
    // After each chunk has been decoded: what the handlers gathered goes to the views.
    virtual void chunkHandled() {}
    // A network or replay source changed state (its thread); the status bar may say so.
    virtual void otherSourceChanged() {}
};

// Sets up receiveLock and the reader's stop signal; once, before the first connect.
void initializeLink(LinkView* view);

// Opens the device named by the port text (the text after its three blanks), applies the
// line settings and timeouts and purges the queues. Reports its own failures in "Error!"
// boxes owned by owner; returns INVALID_HANDLE_VALUE then. The handle is overlapped.
HANDLE openPort(HWND owner, const wchar_t* portText, int32_t baud);

// Opens portDisplayName at portBaud and starts the reader; true when the port is open
// afterwards.
bool connectPort(HWND owner);

// Stops the reader and closes the port; true when the port is closed afterwards.
bool disconnectPort();

// Changes the open port's rate, shows it and stores it in portBaud (also when the port is
// closed or refuses the rate); returns whether the port took it.
bool setBaudRate(int32_t baud);

// One blocking write of a command; false for INVALID_HANDLE_VALUE or a failed or short write.
bool writeCommand(HANDLE handle, const void* bytes, DWORD length);

// The open port, INVALID_HANDLE_VALUE while disconnected.
HANDLE currentPortHandle();
bool portIsOpen();

// For the main window's destruction: stops the reader and closes the port without touching
// any window.
void closePortAtShutdown();

// Switch verification (user-interface thread). retunePort sets the port's rate and what the
// reader feeds (protocol 1 or 2, or 3 for both parsers at once without any baud stepping of
// its own), drops what was received before and starts a new listening period; from then on
// validUnitsHeard says which protocols (bit 1 NMEA, bit 2 SiRF) sent a checksum-valid unit
// that was read after the retune. endListening hands the port back to protocolMode.
// retunePort returns the new listening period's generation.
uint32_t retunePort(int32_t protocol, int32_t baud);
uint32_t validUnitsHeard();
// The current listening period as the reader has handled it so far: its generation, whether
// at this moment every byte that reached the port has been judged (the reader is between
// chunks and nothing is queued), the bytes judged in it and the protocols heard (as
// validUnitsHeard). Caught up is read first, so the counts cover at least that moment.
struct ListeningCounts {
    uint32_t generation;
    bool caughtUp;
    uint32_t bytes;
    uint32_t units;
};
ListeningCounts listeningCounts();
// Drops what was received and what the parsers hold (the receiver has just changed how it
// speaks, so the bytes still on their way are of the old kind).
void discardReceived();
void endListening();
// From the detection handlers (reader thread): a checksum-valid unit of protocol was decoded.
void noteValidUnit(int32_t protocol);

// The reader's millisecond ticks for telling the views that the line paused; tests put
// their own in before connecting (nullptr: the platform's precise counter).
void setLinkReaderTicks(uint32_t (*ticks)());

// The program-wide parsers and the dispatch that feeds them.
NmeaStreamParser& nmeaStreamParser();
SirfStreamParser& sirfStreamParser();
ReceiveDispatcher& receiveDispatcher();
