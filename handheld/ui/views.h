// The three views of the main window and the handlers that fill them from the reader thread.
#pragma once

#include <windows.h>

#include "nmea_stream_parser.h"
#include "sky_plot.h"
#include "sirf_stream_parser.h"

// Navigation view ("NavWndClass"): a title and label/value pairs of static controls.
void registerNavigationViewClass(HINSTANCE instance);
constexpr int kNavigationControlCount = 25;
// Controls by their index in the creation table (0 title, 2 position, 4 velocity,
// 6 latitude, 8 longitude, 10 altitude, 12 time, 14 satellites used, 16 HDOP, 17 used list,
// 19 speed, 21 heading, 23 date).
HWND navigationControl(int index);
// Values no longer current (user-interface thread): grey, and the title says so.
void setNavigationStale(bool stale);
bool navigationIsStale();
// Rows not written again for kStaleAfterMs are grey on their own (user-interface thread,
// from the receiver watch's timer, with the program's milliseconds); the title says
// "last position" when the position rows are old while the rest is current.
void refreshNavigationAges(uint32_t nowMs);
// The NavigationRow bits drawn grey by their age at the last refresh.
uint32_t navigationStaleRows();
void onGgaView(NmeaStreamParser& parser, GgaRecord record);
void onGsaView(NmeaStreamParser& parser, GsaRecord record);
void onRmcView(NmeaStreamParser& parser, RmcRecord record);
void onVtgView(NmeaStreamParser& parser, VtgRecord record);
void onZdaView(NmeaStreamParser& parser, ZdaRecord record);
void onSkyNavigationView(const SkyTable& sky);
void onNavDataView(SirfStreamParser& parser, NavDataRecord record);
// Message 41: the receiver's leap seconds for the UTC the view shows from message 2.
void onGeodeticNavView(SirfStreamParser& parser, GeodeticNavRecord record);

// Signal level view ("SignalWndClass"): satellite table and sky plot.
void registerSignalLevelViewClass(HINSTANCE instance);
void paintSignalLevel(HDC dc);
void onGsvView(NmeaStreamParser& parser, GsvRecord record);
void onTrackerView(SirfStreamParser& parser, TrackerRecord record);
// Every constellation an NMEA receiver reports, once per epoch.
void onSkySignalView(const SkyTable& sky);
// The "In view N, used M" line of the last paint, where it went; false when that paint had
// none (SiRF, or no sky yet).
bool signalCountLine(SkyCountLine& line);

// Development view: the message list box.
HWND createMessageList(HWND parent, HINSTANCE instance, const RECT& area);
void onMessageLine(NmeaStreamParser& parser, const char* text);
void onMessageLine(SirfStreamParser& parser, const char* text);
void addMessageListLine(const wchar_t* line);
// A sentence for the user, broken at blanks into lines as wide as the list (user-interface
// thread): the list is the one place of the 240-pixel screen with room for it.
void addMessageListSentence(const wchar_t* sentence);
// The lines the reader decoded in one chunk go to the list in one message to the main window
// (kMessageBatchMessage), which hands its lParam to takeMessageBatch.
constexpr UINT kMessageBatchMessage = WM_APP + 1;
void flushMessageLines();
// Before the window's own thread decodes a chunk: its lines, too, wait for flushMessageLines
// (the reader's always do).
void beginMessageBatch();
void takeMessageBatch(LPARAM lParam);
void clearMessageList();
// Off: the reader holds the list's repaint while it decodes a chunk. On: the list repaints
// what arrived meanwhile.
void setMessageListRedraw(bool on);

// Activity lamp ("LEDWndClass").
void registerActivityLampClass(HINSTANCE instance);
