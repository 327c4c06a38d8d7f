// Route of every received chunk: to the NMEA parser, to the SiRF parser, or, while the
// protocol is unknown, to both while the port steps through the baud table.
//
// The program keeps one dispatcher beside its two global parsers; the reader thread calls
// dispatchReceived for each chunk while it holds the receive lock, and the detection
// handlers (onGoodSentence / onGoodFrame) switch the application's ProtocolMode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nmea_stream_parser.h"
#include "offered_bauds.h"
#include "port_control.h"
#include "sirf_stream_parser.h"

constexpr uint32_t kDetectStepBytes = 128;  // unrecognised bytes per baud step

class ReceiveDispatcher {
public:
    ReceiveDispatcher(NmeaStreamParser& nmea, SirfStreamParser& sirf, PortControl& port)
        : nmea_(nmea), sirf_(sirf), port_(port)
    {}

    // One chunk from the reader thread.  protocolMode is the application's ProtocolMode, read
    // once by the caller for this chunk; any value other than 0, 1 or 2 drops the chunk.
    void dispatchReceived(int32_t protocolMode, const uint8_t* bytes, size_t length);

    // Detection state; both persist for the life of the program (no reset on reconnect).
    uint32_t detectByteCount() const
    {
        return detectByteCount_;
    }
    uint32_t baudIndex() const
    {
        return baudIndex_;
    }

private:
    NmeaStreamParser& nmea_;
    SirfStreamParser& sirf_;
    PortControl& port_;
    uint32_t detectByteCount_ = 0;
    uint32_t baudIndex_ = 0;
};
