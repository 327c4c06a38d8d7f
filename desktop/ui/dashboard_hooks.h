// The decoder hooks and the serial data callback: they copy what is shown into
// DashboardState and invalidate the areas that changed.
#pragma once

#include <windows.h>

#include "nmea_decoder.h"
#include "serial_port.h"

// Posted by onDataNotice to the main window; the UI thread then lights the Data LED and
// restarts its timer (timers and painting belong to the window's own thread).
constexpr UINT WM_RECEIVER_DATA = WM_APP + 1;

// Posted by the serial reader when the line is lost (the device was pulled): the UI thread
// closes the port and says so.
constexpr UINT WM_RECEIVER_LOST = WM_APP + 2;

// Reader thread: feeds the decoder's ring with a chunk as it is read.
void onData(SerialPort* port, const uint8_t* bytes, DWORD count);
// Reader thread: the line paused after the chunks fed; tells the main window (one notice
// in its queue at a time).
void onDataNotice(SerialPort* port);
// UI thread, on WM_RECEIVER_DATA.
void onReceiverDataNotice();

void onGga(const GgaData* gga);
void onGsv(const GsvData* gsv);
void onRmc(const RmcData* rmc);
void onZda(NmeaDecoder* owner, const ZdaData* zda);
void onVtg(const VtgData* vtg);

// UI thread: the receiver is gone (WM_RECEIVER_LOST, or the device notice naming its port):
// the port closes, everything greys, and the status says the receiver was unplugged.
void onReceiverUnplugged();
// The device notice names the open COM port.
bool noticeNamesOpenPort(LPARAM notice);

// Once a second and on connect/disconnect: notes the port's state in the readings and
// repaints what greys with age (readouts, FIX lamp, status text).
void refreshFreshness();

// Registers the data callback and the hooks above (and logSentence) and makes the decoder
// accept lines whatever their checksum.
void registerHooks();
