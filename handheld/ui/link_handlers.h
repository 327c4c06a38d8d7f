// How the link and the parsers reach the main window: the link's view (port state, status
// parts, lamp, message list) and the handlers for fix changes and protocol recognition.
#pragma once

#include <windows.h>

#include "nmea_stream_parser.h"
#include "serial_link.h"
#include "sirf_stream_parser.h"

class MainLinkView : public LinkView {
public:
    void installHandlers(NmeaStreamParser& nmea, SirfStreamParser& sirf) override;
    void showPortOpen(bool open) override;
    void showPortRate(const wchar_t* deviceName, int32_t baud) override;
    void setActivityLamp(bool on) override;
    void holdMessageListRedraw() override;
    void addRawMessageLine(const wchar_t* line) override;
    void chunkHandled() override;
    void otherSourceChanged() override;
};

// Posted to the main window when a network or replay source changed state.
constexpr UINT WM_OTHER_SOURCE_STATUS = WM_APP + 0x21;

// The sky of every constellation, to the navigation and signal level views.
void onSkyHandler(NmeaStreamParser& parser, const SkyTable& sky);
// Status part 3 "Fixed" (with the alarm sound) or "Unfixed".
void onFixChangeHandler(NmeaStreamParser& parser, bool fixed);
void onFixChangeHandler(SirfStreamParser& parser, bool fixed);
// While the port is open: protocolMode 1 / 2, status part 0 "NMEA" / "SiRF", detection
// button released.
void onNmeaDetected(NmeaStreamParser& parser);
void onSirfDetected(SirfStreamParser& parser);
// Status part 0 "Connect...": the parser found no framing in what arrived.
void onLinkSearching(NmeaStreamParser& parser);
void onLinkSearching(SirfStreamParser& parser);

// The receiver watch while the port is open (timer IDT_RECEIVER_WATCH of the main window, every 500 ms):
// "Unfixed" after 3 s without data or fix, the values grey and "Silent" after 3 s without
// data, "No receiver at COM1: 9600" after 10 s without a valid unit, with the rates stepped
// in detect mode. Stopping it marks the views as last known, and they stay so on the next
// connection until it is current.
void startReceiverWatch(HWND window);
void stopReceiverWatch(HWND window);
void onReceiverWatchTimer();

// The modal about box (dialog 103).
void showAboutBox(HWND owner);
