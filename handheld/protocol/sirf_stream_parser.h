// SiRF binary side of the handheld receiver link: cuts frames (0xA0 0xA2, length, payload,
// 15-bit checksum, 0xB0 0xB3) out of the received stream, decodes output messages 2, 4, 7, 41
// and 255 into records for the installed handlers, and builds the input messages the program
// sends.
//
// Threads: append/process and everything they call run on the reader thread. Handlers run
// inside process and must not append to or process the same parser. The frame
// builders are static and touch only the caller's buffer, so the user-interface thread may
// use them at any time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "listener_list.h"
#include "receiver_records.h"
#include "stream_buffer.h"

class SirfStreamParser;

using SirfFixChangeHandler = void (*)(SirfStreamParser& parser, bool fixed);
// NUL-terminated development text, valid only during the call.
using SirfTextHandler = void (*)(SirfStreamParser& parser, const char* text);
using SirfEventHandler = void (*)(SirfStreamParser& parser);
using SirfNavDataHandler = void (*)(SirfStreamParser& parser, NavDataRecord record);
using SirfTrackerHandler = void (*)(SirfStreamParser& parser, TrackerRecord record);
using SirfClockStatusHandler = void (*)(SirfStreamParser& parser, ClockStatusRecord record);
using SirfGeodeticNavHandler = void (*)(SirfStreamParser& parser, GeodeticNavRecord record);

// One method per handler slot, with the same arguments; each does nothing unless overridden.
// A parser fires its slot first, then its listeners in the order they were added. A message
// is decoded when its slot is set or any listener is listed.
class SirfParserListener {
public:
    virtual ~SirfParserListener() = default;
    virtual void fixChange(SirfStreamParser&, bool) {}
    virtual void text(SirfStreamParser&, const char*) {}
    virtual void noSync(SirfStreamParser&) {}
    virtual void goodFrame(SirfStreamParser&) {}
    virtual void navData(SirfStreamParser&, const NavDataRecord&) {}
    virtual void tracker(SirfStreamParser&, const TrackerRecord&) {}
    virtual void clockStatus(SirfStreamParser&, const ClockStatusRecord&) {}
    virtual void geodeticNav(SirfStreamParser&, const GeodeticNavRecord&) {}
};

constexpr int32_t kSirfFrameOverhead = 8;  // start pair, length, checksum, end pair
constexpr int kSirfTextSize = 200;         // message 255 text area, NUL included

// Frame sizes (payload + 8) of the input messages the program sends.
constexpr size_t kInitializeDataSourceFrameSize = 33;  // id 128
constexpr size_t kSwitchToNmeaFrameSize = 32;          // id 129
constexpr size_t kSetMainSerialPortFrameSize = 17;     // id 134

// Where the caller puts the fields of the input messages it sends (offsets into the frame,
// values in device order, see putDeviceOrder16/32).
namespace InitializeDataSourceField {      // id 128
constexpr size_t x = 5, y = 9, z = 13;     // ECEF metres, 32 bits
constexpr size_t clockDrift = 17;          // 32 bits
constexpr size_t timeOfWeek = 21;          // 32 bits, whole seconds (sent in hundredths)
constexpr size_t week = 25;                // 16 bits
constexpr size_t channels = 27;            // 8 bits
constexpr size_t resetConfiguration = 28;  // 8 bits
}  // namespace InitializeDataSourceField
namespace SwitchToNmeaField {        // id 129
constexpr size_t mode = 5;           // 8 bits
constexpr size_t firstRatePair = 6;  // ten pairs (rate, checksum flag), GGA first
constexpr size_t baud = 26;          // 16 bits
}  // namespace SwitchToNmeaField
namespace SetMainSerialPortField {  // id 134
constexpr size_t baud = 5;          // 32 bits
constexpr size_t dataBits = 9, stopBits = 10, parity = 11, reserved = 12;
}  // namespace SetMainSerialPortField

// Store a value in the device's own (little-endian) order, as the builders expect it.
void putDeviceOrder16(uint8_t* at, uint16_t value);
void putDeviceOrder32(uint8_t* at, uint32_t value);

class SirfStreamParser {
public:
    SirfStreamParser() = default;
    SirfStreamParser(const SirfStreamParser&) = delete;
    SirfStreamParser& operator=(const SirfStreamParser&) = delete;

    // Handler slots, in object order. A message nobody listens to (empty slot, no listener) is
    // not decoded at all.
    SirfFixChangeHandler onFixChange = nullptr;
    SirfTextHandler onText = nullptr;                // message 255
    SirfEventHandler onNoSync = nullptr;             // no start pair in the buffer; buffer emptied
    SirfEventHandler onGoodFrame = nullptr;          // end pair and checksum good, before decoding
    SirfNavDataHandler onNavData = nullptr;          // message 2
    SirfTrackerHandler onTracker = nullptr;          // message 4
    SirfClockStatusHandler onClockStatus = nullptr;  // message 7
    SirfGeodeticNavHandler onGeodeticNav = nullptr;  // message 41 (UTC and leap seconds)

    // Listeners, after the slots (listener_list.h: at most kParserListenerLimit, set before a
    // reader starts). False when refused: null, listed already, full, or called from inside
    // process (a direct dispatchMessage holds nothing, which keeps the per-frame path lean).
    bool addListener(SirfParserListener* listener)
    {
        return listeners_.add(listener);
    }
    bool removeListener(SirfParserListener* listener)
    {
        return listeners_.remove(listener);
    }
    int listenerCount() const
    {
        return listeners_.count();
    }

    FixFlag fixFlag() const
    {
        return fixFlag_;
    }

    // Stream framing.
    void append(const uint8_t* bytes, size_t length);
    // Cuts and handles every complete frame; true when at least one frame with a good end pair
    // was cut, whatever its checksum.
    bool process();
    const StreamBuffer& streamBuffer() const
    {
        return stream_;
    }
    // Forgets every held byte (the detection hunt drops what arrived at a rate it leaves).
    void discardStream()
    {
        stream_.discard();
    }

    // Decodes one message by its id (payload[0]). A payload shorter than the message's layout
    // is ignored, so nothing is ever read past the frame.
    void dispatchMessage(const uint8_t* payload, size_t payloadLength);

    // The navigation record of the last message 2 decoded (message 4 status uses its channels).
    const NavDataRecord& navData() const
    {
        return navData_;
    }

    // Input message builders for what the program sends. The caller has put the fields after
    // the id in device order; the builder writes start pair, length, id, checksum and end pair,
    // converts the multi-byte fields to the wire's big-endian order in place and returns the
    // frame size to write.
    static size_t buildInitializeDataSource(uint8_t (&frame)[33]);  // 128
    static size_t buildSwitchToNmea(uint8_t (&frame)[32]);          // 129
    static size_t buildSetMainSerialPort(uint8_t (&frame)[17]);     // 134

private:
    void frameStep();
    void decodeNavData(const uint8_t* payload);
    void decodeTracker(const uint8_t* payload);

    FixFlag fixFlag_ = false;
    StreamBuffer stream_;
    int32_t payloadLength_ = 0;  // of the frame just cut
    int32_t payloadIndex_ = 0;   // index of its message id in the stream buffer
    NavDataRecord navData_;
    ListenerList<SirfParserListener> listeners_;
};
