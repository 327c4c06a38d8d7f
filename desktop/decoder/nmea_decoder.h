// The desktop program's NMEA decoder: receive ring, line assembly, checksum test,
// dispatch by sentence address, one record per sentence type and the hooks and listeners
// through which results reach the application.
//
// Threading: feed() is called on the serial reader thread and touches only ReceiveRing.
// Everything else (poll, the records, hooks, line buffer and the command builders) belongs
// to the UI thread. Hooks and listeners run on the UI thread from inside poll().
#pragma once

#include <cstddef>
#include <cstdint>

#include "field_index.h"
#include "line_framer.h"
#include "nmea_records.h"
#include "receive_ring.h"
#include "receiver_commands.h"
#include "sentence_checksum.h"
#include "sky_builder.h"
#include "sky_view.h"

struct NmeaDecoder;

// A null hook means nobody listens. Record pointers stay valid only until the next
// sentence of the same type is parsed: copy what you keep.
using LineHook = void (*)(NmeaDecoder* decoder);
using SentenceHook = void (*)(const char* line);  // NUL-terminated, CR LF included
using GgaHook = void (*)(const GgaData* gga);
using GsaHook = void (*)(NmeaDecoder* decoder, const GsaData* gsa);
using GsvHook = void (*)(const GsvData* gsv);
using RmcHook = void (*)(const RmcData* rmc);
using VtgHook = void (*)(const VtgData* vtg);
using ZdaHook = void (*)(NmeaDecoder* decoder, const ZdaData* zda);
// Once per completed epoch with the merged table of every constellation (sky_view.h).
using SkyHook = void (*)(NmeaDecoder* decoder, const SkyView* sky);

// Receives what the hooks receive, with the decoder it came from; a listener is an object,
// so it carries its own context. Every method does nothing unless overridden. The same
// rule on record lifetime holds as for the hooks above.
struct NmeaListener {
    virtual void line(NmeaDecoder& decoder);
    virtual void sentence(NmeaDecoder& decoder, const char* line);
    virtual void gga(NmeaDecoder& decoder, const GgaData& gga);
    virtual void gsa(NmeaDecoder& decoder, const GsaData& gsa);
    virtual void gsv(NmeaDecoder& decoder, const GsvData& gsv);
    virtual void rmc(NmeaDecoder& decoder, const RmcData& rmc);
    virtual void vtg(NmeaDecoder& decoder, const VtgData& vtg);
    virtual void zda(NmeaDecoder& decoder, const ZdaData& zda);
    virtual void sky(NmeaDecoder& decoder, const SkyView& sky);

protected:
    // Listeners are owned by whoever adds them, never deleted through this type.
    ~NmeaListener() = default;
};

// How many listeners one decoder holds: the program's few, with room to spare.
constexpr int kNmeaListenerCapacity = 8;

// The longest line is 199 bytes before its NUL: the framer's bound and CR LF.
constexpr int kNmeaLineSize = static_cast<int>(kNmeaLineLimit) + 3;
constexpr int kCommandBufferSize = 200;

// lineError values.
constexpr int32_t kLineErrorNone = 0;
constexpr int32_t kLineErrorHighBitByte = 1;  // a byte that is no text abandoned the line
constexpr int32_t kLineErrorTooLong = 2;      // no line end within 199 bytes

struct NmeaDecoder {
    NmeaDecoder();
    NmeaDecoder(const NmeaDecoder&) = delete;
    NmeaDecoder& operator=(const NmeaDecoder&) = delete;

    // A line with a wrong checksum is never dispatched (a missing one is accepted). When
    // set, it still reaches onSentence, for the sentence log, with lineChecksum() Wrong.
    bool logBadChecksum = false;

    // Hooks, assigned directly by the application before the first poll.
    LineHook onLine = nullptr;          // a complete line, before it is dispatched
    SentenceHook onSentence = nullptr;  // a line accepted for dispatch (or logged, above)
    GgaHook onGga = nullptr;
    GsaHook onGsa = nullptr;
    GsvHook onGsv = nullptr;  // once per cycle, after its last message
    RmcHook onRmc = nullptr;
    VtgHook onVtg = nullptr;
    ZdaHook onZda = nullptr;
    SkyHook onSky = nullptr;  // once per epoch: all satellites of all systems

    // UI thread, never from inside a hook or listener call (then they refuse, returning
    // false, and the list stays as it was). Listeners are called after the hook of the same
    // event, in the order they were added. addListener refuses a null listener, one already
    // added and one more than kNmeaListenerCapacity; removeListener one that is not there.
    bool addListener(NmeaListener* listener);
    bool removeListener(NmeaListener* listener);

    bool inSentence = false;  // a "$" or "!" was taken and a line is being assembled
    int32_t lineLength = 0;   // of the line being assembled, or in lineBuffer while dispatched

    // Last decoded sentence of each type, reused in place.
    ::GgaData GgaData;
    ::GllData GllData;
    ::GsaData GsaData;
    ::GsvData GsvData;
    ::RmcData RmcData;
    ::VtgData VtgData;
    ::MssData MssData;
    ::ZdaData ZdaData;
    ::GnsData GnsData;

    // The satellites of the last completed epoch (see sky_view.h); onSky gets a pointer to it.
    SkyView skyView;

    uint8_t okToSend = 0;                 // field 1 of the last "$PSRF150"
    char proprietaryText[kNmeaLineSize];  // the last "$ZRQ," line with its CR LF
    int32_t lineError = kLineErrorNone;

    ::ReceiveRing ReceiveRing;  // shared with the serial reader thread

    char lineBuffer[kNmeaLineSize];  // "$" .. CR LF, then NUL, whatever ending it came with
    char commandBuffer[kCommandBufferSize];

    // Reader thread: appends bytes to the ring. False when the ring filled up; that byte
    // and the rest of the chunk are dropped.
    bool feed(const uint8_t* bytes, uint32_t count);
    // Reader thread: the bytes feed() has put in the ring so far; the next one fed lies
    // at this offset in what the UI thread takes (lineStartOffset).
    uint64_t bytesFed() const
    {
        return fedCount;
    }

    // UI thread: drains the ring, assembles and dispatches lines, fires hooks. True when
    // at least one complete line was taken, whatever its checksum or address.
    bool poll();

    // Compose a command in commandBuffer and return it (CR LF included, NUL-terminated),
    // or return nullptr with commandBuffer emptied when the restart mode has no sentence,
    // so that nothing (and never an older command) is sent.
    const char* buildNavInit(const NavInitRequest& request);
    const char* buildRestart(const uint8_t* restartMode);

    // Empties the satellite table, the epoch being built included (a receiver restart
    // forgets its satellites), and reports the empty table through onSky.
    void resetSky();

    // Hands an all-zero GSV record to onGsv and the listeners, as a receiver that tracks
    // nothing would: the satellite views empty. The decoder's own GsvData is left alone.
    void clearGsv();

    // The fields of the line being dispatched, indexed once: what a sentence's hook (onGga,
    // onRmc, ...) should use to look at a field beyond the record, for example the width
    // of GGA's time field: lineFields().length(1). Valid inside those hooks (not in onLine
    // or onSentence, which run before the line is indexed).
    const NmeaFieldIndex& lineFields() const
    {
        return fields;
    }

    // The checksum verdict of the last complete line: valid from onLine on.
    NmeaChecksum lineChecksum() const
    {
        return checksum;
    }

    // Where the "$" of the line being dispatched lies in everything fed so far (0 for the
    // first byte ever fed): with the reader's arrival of each chunk it times a sentence
    // by its first byte. Valid in the same hooks as lineFields().
    uint64_t lineStartOffset() const
    {
        return lineStart;
    }

private:
    NmeaListener* listeners[kNmeaListenerCapacity] = {};
    int listenerCount = 0;
    // Above zero while hooks and listeners are being called: the list may not change then.
    int firingDepth = 0;
    struct Firing {
        explicit Firing(NmeaDecoder& decoder) : depth(decoder.firingDepth)
        {
            ++depth;
        }
        ~Firing()
        {
            --depth;
        }
        Firing(const Firing&) = delete;
        Firing& operator=(const Firing&) = delete;
        int& depth;
    };
    template <typename Call>
    void tellListeners(Call call)
    {
        // Most decoders (tests, benches, tools) have none: keep that path short.
        if (__builtin_expect(listenerCount == 0, 1))
            return;
        for (int i = 0; i < listenerCount; ++i)
            call(*listeners[i]);
    }

    // Bytes this poll may still take: what the ring held when it began, so a reader that
    // refills the ring as fast as it drains can never keep the UI thread inside poll.
    uint32_t pollBudget = 0;
    // The next bytes of this poll in one piece; empty when the poll has taken its share.
    const uint8_t* polledBytes(uint32_t& length) const;
    void takePolled(uint32_t count)
    {
        ReceiveRing.consume(count);
        pollBudget -= count;
        bytesTaken += count;
    }
    uint64_t fedCount = 0;    // reader thread: put in the ring since construction
    uint64_t bytesTaken = 0;  // UI thread: taken from the ring since construction
    uint64_t lineStart = 0;   // of the line being assembled or dispatched

    NmeaLineFramer framer;
    NmeaChecksum checksum = NmeaChecksum::Missing;
    NmeaFieldIndex fields;  // of the line being dispatched
    SkyBuilder sky;         // the epoch being built
    uint32_t skyEpochs = 0;

    // Used satellites the status of "$GPGSV" slots is judged by (see parseGsa).
    static constexpr int kGpsGsvUsedCapacity = 4 * kUsedPrnCount;
    uint16_t gpsGsvUsedPrns[kGpsGsvUsedCapacity] = {};
    int gpsGsvUsedCount = 0;
    // Whether the line being dispatched, and the one before it, was a GSA and whose.
    enum class GsaSeen : uint8_t { None, Gps, Other };
    GsaSeen currentGsa = GsaSeen::None;
    GsaSeen previousGsa = GsaSeen::None;
    bool ggaSinceGns = false;  // a GGA came after the last GNS

    bool buildLine();
    void takeLine();
    void dispatch(const char* line, size_t length);
    void endSkyEpoch();
    void endSkyEpochAtPosition();

    void parseGga(const char* line);
    void parseGll(const char* line);
    void parseRmc(const char* line);
    void parseVtg(const char* line);
    void parseZda(const char* line);
    void parseGsa(const char* line);
    void parseGsv(const char* line);
    void beginGpsGsv(uint8_t messageNumber);
    void parseMss(const char* line);
    void parseOkToSend(const char* line);
    void parseProprietary(const char* line);
    void parseGns(const char* line);
};
