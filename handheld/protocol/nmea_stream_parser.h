// NMEA side of the handheld receiver link: cuts lines out of the received stream, decodes
// GGA, GLL, GSA, GSV, RMC, VTG, GNS and ZDA into records and hands copies to the installed
// handlers, merges every constellation's GSV and GSA into one sky table per epoch
// (sky_table.h), and builds the "$PSRF10x" input sentences.
//
// Talkers: the standard sentences are taken from any two-letter talker ("$GPGGA",
// "$GNGGA", "$GLGSV", "$BDGSA", ...), so position and time come from whichever talker a
// receiver uses. Proprietary sentences ("$P...") are never read as standard ones. The
// GsvRecord and onGsv stay the GPS cycle they always were ("$GPGSV" only); every
// constellation is in the sky table. GNS gives the GgaRecord and onGga when a receiver
// sends it instead of GGA (no GGA in the last two epochs).
//
// Framing, the checksum rule and the field readers are common/nmea's: a line ends at CR
// or LF (CR LF, a bare LF, a bare CR, CR CR LF), a '$' inside a line starts a new one, a
// line longer than kNmeaLineLimit is given up. A line with a wrong checksum is decoded by
// nothing (onSentence still shows it, lineChecksum() Wrong); one without a checksum is
// decoded, but only a good checksum counts for onGoodSentence (protocol detection).
//
// Threads: append/process and everything they call (decoders, handlers) run on the reader
// thread. Handlers run inside process and must not append to or process the same parser.
// The command builders run on the user-interface thread and touch only the command text
// area, which nothing else uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "field_index.h"
#include "field_values.h"
#include "line_framer.h"
#include "listener_list.h"
#include "receiver_records.h"
#include "sentence_checksum.h"
#include "sky_table.h"
#include "stream_buffer.h"

class NmeaStreamParser;

using NmeaGgaHandler = void (*)(NmeaStreamParser& parser, GgaRecord record);
using NmeaGllHandler = void (*)(NmeaStreamParser& parser, GllRecord record);
using NmeaGsaHandler = void (*)(NmeaStreamParser& parser, GsaRecord record);
using NmeaGsvHandler = void (*)(NmeaStreamParser& parser, GsvRecord record);
using NmeaRmcHandler = void (*)(NmeaStreamParser& parser, RmcRecord record);
using NmeaVtgHandler = void (*)(NmeaStreamParser& parser, VtgRecord record);
using NmeaZdaHandler = void (*)(NmeaStreamParser& parser, ZdaRecord record);
// The merged satellites of one epoch; the reference is valid only during the call.
using NmeaSkyHandler = void (*)(NmeaStreamParser& parser, const SkyTable& sky);
using NmeaFixChangeHandler = void (*)(NmeaStreamParser& parser, bool fixed);
// The complete line from '$', ending in CR LF whatever it came with, NUL-terminated, before
// it is decoded; parser.lineChecksum() is its verdict. Valid only during the call.
using NmeaSentenceHandler = void (*)(NmeaStreamParser& parser, const char* line);
using NmeaEventHandler = void (*)(NmeaStreamParser& parser);

// One method per handler slot, with the same arguments; each does nothing unless overridden.
// A parser fires its slot first, then its listeners in the order they were added.
class NmeaParserListener {
public:
    virtual ~NmeaParserListener() = default;
    virtual void gga(NmeaStreamParser&, const GgaRecord&) {}
    virtual void gll(NmeaStreamParser&, const GllRecord&) {}
    virtual void gsa(NmeaStreamParser&, const GsaRecord&) {}
    virtual void gsv(NmeaStreamParser&, const GsvRecord&) {}
    virtual void rmc(NmeaStreamParser&, const RmcRecord&) {}
    virtual void vtg(NmeaStreamParser&, const VtgRecord&) {}
    virtual void fixChange(NmeaStreamParser&, bool) {}
    virtual void sentence(NmeaStreamParser&, const char*) {}
    virtual void noStart(NmeaStreamParser&) {}
    virtual void goodSentence(NmeaStreamParser&) {}
    virtual void zda(NmeaStreamParser&, const ZdaRecord&) {}
    virtual void sky(NmeaStreamParser&, const SkyTable&) {}
};

constexpr int kNmeaCommandSize = 200;

// Completes a command text that ends with '*' with the XOR of the characters between '$' and
// that '*', as two lower-case hexadecimal digits, and CR LF. Returns false (text unchanged)
// when the text does not end with '*' or capacity leaves no room for the five characters.
bool nmeaCommandChecksum(char* text, size_t capacity);

class NmeaStreamParser {
public:
    NmeaStreamParser() = default;
    NmeaStreamParser(const NmeaStreamParser&) = delete;
    NmeaStreamParser& operator=(const NmeaStreamParser&) = delete;

    // Handler slots, in object order. A null slot means nobody listens.
    NmeaGgaHandler onGga = nullptr;
    NmeaGllHandler onGll = nullptr;
    NmeaGsaHandler onGsa = nullptr;
    NmeaGsvHandler onGsv = nullptr;  // after the last sentence of a GSV cycle
    NmeaRmcHandler onRmc = nullptr;
    NmeaVtgHandler onVtg = nullptr;
    NmeaFixChangeHandler onFixChange = nullptr;
    NmeaSentenceHandler onSentence = nullptr;
    NmeaEventHandler onNoStart = nullptr;       // the buffer held no '$' and was emptied
    NmeaEventHandler onGoodSentence = nullptr;  // any sentence with a good checksum
    NmeaZdaHandler onZda = nullptr;
    NmeaSkyHandler onSky = nullptr;  // once per epoch, see sky_table.h

    // Listeners, after the slots (listener_list.h: at most kParserListenerLimit, set before a
    // reader starts). False when refused: null, listed already, full, or called from inside
    // the parser's own handling.
    bool addListener(NmeaParserListener* listener)
    {
        return listeners_.add(listener);
    }
    bool removeListener(NmeaParserListener* listener)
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
    // Cuts and handles every complete line; true when at least one line was cut.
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

    // One complete NUL-terminated line from '$' (its ending, if any, is left out).
    void handleSentence(const char* line);
    // The verdict on the line handled last.
    NmeaChecksum lineChecksum() const
    {
        return checksum_;
    }
    // The fields of the line handled last: field 0 the address, field i the i-th field.
    const NmeaFieldIndex& fields() const
    {
        return fields_;
    }
    // Data fields of that line (its commas before the '*').
    int fieldCount() const
    {
        return fields_.count() - 1;
    }

    // The decoders work on the fields of the line being handled.
    bool decodeGga();
    bool decodeGll();
    bool decodeGsa();
    bool decodeGsv();
    bool decodeRmc();
    bool decodeVtg();
    bool decodeGns();  // into the GgaRecord
    bool decodeZda();

    const GgaRecord& gga() const
    {
        return gga_;
    }
    const GllRecord& gll() const
    {
        return gll_;
    }
    const GsaRecord& gsa() const
    {
        return gsa_;
    }
    const GsvRecord& gsv() const
    {
        return gsv_;
    }
    const RmcRecord& rmc() const
    {
        return rmc_;
    }
    const VtgRecord& vtg() const
    {
        return vtg_;
    }
    const ZdaRecord& zda() const
    {
        return zda_;
    }
    // The sky table published last (empty until the first epoch has ended).
    const SkyTable& sky() const
    {
        return sky_.published();
    }

    // Input sentences. Each formats into the one command text area and returns it, finished
    // with "*hh" and CR LF; the next build overwrites it.
    // Protocol 0 SiRF binary, 1 NMEA.
    const char* buildPsrf100(uint8_t protocol, int32_t baud, uint8_t dataBits, uint8_t stopBits,
                             uint8_t parity);
    // Navigation initialisation (restart).
    const char* buildPsrf101(int32_t x, int32_t y, int32_t z, int32_t clockOffset,
                             int32_t timeOfWeek, int32_t weekNumber, uint8_t channelCount,
                             uint8_t resetConfiguration);
    // DGPS port settings.
    const char* buildPsrf102(int32_t baud, uint8_t dataBits, uint8_t stopBits, uint8_t parity);
    // Output rate of one NMEA message (0 GGA ... 9).
    const char* buildPsrf103(uint8_t message, uint8_t mode, uint8_t rate, uint8_t checksumFlag);
    // Seven 32-bit values, then a 16-bit value.
    const char* buildPsrf104(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                             int32_t value5, int32_t value6, int32_t value7, int16_t value8);
    const char* buildPsrf105(uint8_t value);

private:
    bool frameHeld();
    void handleLine(const char* text, size_t length, NmeaChecksum verdict);
    void updateFixFlag(bool fixed);
    void noteEpochTime(int timeField);
    void publishSky();
    void collectGsv(const char* talker);
    // A field's value, or 0 when it is empty or holds no value of its kind.
    double real(int field) const;
    int64_t integer(int field) const
    {
        int32_t value;
        return readNmeaInteger(fields_.text(field), fields_.length(field), value) ? value : 0;
    }
    // A field's value in a record member of type T: 0 also when T cannot hold it (99999
    // satellites used must not read as the 159 its low byte holds).
    template <typename T>
    T integerAs(int field) const
    {
        const int64_t value = integer(field);
        return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max()
                   ? static_cast<T>(value)
                   : T{0};
    }
    char letter(int field) const
    {
        return fields_.present(field) ? fields_.text(field)[0] : '\0';
    }
    NmeaTimeOfDay timeOfDay(int field) const;
    // The system a GSA speaks for (satellite_numbering.h; Unknown for a mixed list), read
    // once per GSA with its satellite numbers, which collectGsa then adds.
    GnssSystem readGsaSystem(const char* talker);
    void collectGsa(GnssSystem system);
    bool gsaHoldsGps(const char* talker, GnssSystem system) const;
    // The usedPrn of the GsaRecord as a set, for the GSV status of each satellite. Like the
    // record's list it holds 0 while fewer than twelve satellites are used.
    void markUsedPrn(uint8_t prn)
    {
        usedPrnMask_[prn >> 6] |= UINT64_C(1) << (prn & 63);
    }
    bool isUsedPrn(uint8_t prn) const
    {
        return (usedPrnMask_[prn >> 6] >> (prn & 63) & 1) != 0;
    }

    FixFlag fixFlag_ = false;
    StreamBuffer stream_;
    NmeaLineFramer framer_;
    NmeaChecksum checksum_ = NmeaChecksum::Missing;
    char lineText_[kNmeaLineLimit + 3] = {};  // a line handed to handleSentence, with CR LF
    NmeaFieldIndex fields_;
    GgaRecord gga_;
    GllRecord gll_;
    GsaRecord gsa_;
    uint64_t usedPrnMask_[4] = {1, 0, 0, 0};  // the cleared record's twelve zeros
    GsvRecord gsv_;
    RmcRecord rmc_;
    VtgRecord vtg_;
    ZdaRecord zda_;
    int gsaNumbers_[12] = {};  // the satellite slots of the GSA being read, -1 when empty
    int epochsSinceGga_ = 2;
    int32_t lastEpochTime_ = -1;  // GNS stands in for GGA only when no GGA came lately
    SkyTableBuilder sky_;
    char commandText_[kNmeaCommandSize] = {};
    ListenerList<NmeaParserListener> listeners_;
};
