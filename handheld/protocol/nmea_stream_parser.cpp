#include "nmea_stream_parser.h"

#include <cstring>

#include "field_values.h"
#include "gnss_system.h"

namespace {

constexpr uint8_t kSentenceStart = '$';

enum SentenceType { Gga, Gll, Gsa, Gsv, Rmc, Vtg, Gns, Zda, SentenceTypeCount };

// The sentence part of the address, after the two-letter talker.
constexpr char kSentenceNames[SentenceTypeCount][4] = {"GGA", "GLL", "GSA", "GSV",
                                                       "RMC", "VTG", "GNS", "ZDA"};

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// An address is two characters or more and starts with a letter: lines whose address is a
// single letter, a number or nothing are not sentences at all, whatever their checksum.
bool isAddress(const char* address, size_t length)
{
    return length >= 2 && isLetter(address[0]);
}

// A standard sentence from any talker: two upper-case letters, then the sentence name
// (a longer address that starts so still counts). Proprietary addresses start with 'P'.
int sentenceTypeOf(const char* address)
{
    const char first = address[0];
    const char second = address[1];
    if (first == 'P' || !isTalkerId(first, second)) {
        return SentenceTypeCount;
    }
    const char* name = address + 2;
    for (int type = 0; type < SentenceTypeCount; ++type) {
        const char* candidate = kSentenceNames[type];
        if (name[0] == candidate[0] && name[1] == candidate[1] && name[2] == candidate[2]) {
            return type;
        }
    }
    return SentenceTypeCount;
}

// The time of day as milliseconds, fraction digits past the third left out; -1 when the
// field is not a time (empty before the receiver knows it).
int32_t millisecondsOfDay(const char* text, size_t length)
{
    NmeaFieldTime time;
    if (!readNmeaTime(text, length, time))
        return -1;
    uint64_t fraction = time.fraction;
    for (int digits = time.fractionDigits; digits > 3; --digits)
        fraction /= 10;
    for (int digits = time.fractionDigits; digits < 3; ++digits)
        fraction *= 10;
    const int32_t seconds = static_cast<int32_t>(time.seconds);
    return ((time.hours * 60 + time.minutes) * 60 + seconds) * 1000 +
           static_cast<int32_t>(fraction);
}

}  // namespace

void NmeaStreamParser::append(const uint8_t* bytes, size_t length)
{
    stream_.append(bytes, length, kSentenceStart);
}

bool NmeaStreamParser::process()
{
    if (stream_.count == 0) {
        stream_.unitFound = false;
        return false;
    }
    stream_.scanPos = 0;
    const ListenerList<NmeaParserListener>::Hold hold(listeners_);
    // Fewer than four bytes hold no sentence worth a look yet.
    const bool cutLine = stream_.count >= 4 && frameHeld();
    stream_.compact();
    return cutLine;
}

// Frames the held bytes from their start. A line not yet ended stays held (scanPos is its
// '$'), so the framer starts afresh on every call and the buffer stays the one record of
// what is pending.
bool NmeaStreamParser::frameHeld()
{
    StreamBuffer& s = stream_;
    framer_.reset();
    s.unitFound = false;
    bool cutLine = false;
    size_t at = 0;
    size_t afterEvent = 0;  // where the bytes after the last framing event begin
    const size_t count = static_cast<size_t>(s.count);
    while (at < count) {
        NmeaFrameEvent event;
        at += framer_.take(s.data + at, count - at, event);
        if (event == NmeaFrameEvent::None)
            break;
        afterEvent = at;
        if (event != NmeaFrameEvent::Line)
            continue;
        const size_t length = framer_.lineLength();
        checksum_ = checkNmeaChecksum(framer_.line(), length);
        s.unitFound = true;
        cutLine = true;
        if (onSentence != nullptr) {
            onSentence(*this, framer_.line());
        }
        listeners_.fire([&](NmeaParserListener& l) { l.sentence(*this, framer_.line()); });
        handleLine(framer_.line(), length, checksum_);
    }
    if (framer_.inLine()) {
        s.scanPos = static_cast<int32_t>(count - framer_.heldLength());
        return cutLine;
    }
    // What followed the last line (its line end aside) held no start: report it.
    while (afterEvent < count && (s.data[afterEvent] == '\r' || s.data[afterEvent] == '\n'))
        ++afterEvent;
    if (count - afterEvent >= 4) {
        if (onNoStart != nullptr) {
            onNoStart(*this);
        }
        listeners_.fire([&](NmeaParserListener& l) { l.noStart(*this); });
    }
    s.scanPos = s.count;
    return cutLine;
}

void NmeaStreamParser::handleSentence(const char* line)
{
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n'))
        --length;
    // No start, or longer than any line the framer gives: no sentence.
    if (length == 0 || !isNmeaLineStart(static_cast<uint8_t>(line[0])) || length > kNmeaLineLimit) {
        checksum_ = NmeaChecksum::Wrong;
        return;
    }
    // A copy of our own, so the fields stay readable after the caller's line is gone.
    std::memcpy(lineText_, line, length);
    std::memcpy(lineText_ + length, "\r\n", 3);
    checksum_ = checkNmeaChecksum(lineText_, length);
    const ListenerList<NmeaParserListener>::Hold hold(listeners_);
    handleLine(lineText_, length, checksum_);
}

void NmeaStreamParser::handleLine(const char* line, size_t length, NmeaChecksum verdict)
{
    if (length == 0 || line[0] != kSentenceStart || !nmeaChecksumAccepted(verdict)) {
        return;
    }
    fields_.index(line, length);
    const char* address = fields_.text(0);
    if (!isAddress(address, fields_.length(0))) {
        return;
    }
    const int type = fields_.length(0) >= 5 ? sentenceTypeOf(address) : SentenceTypeCount;
    if (type != SentenceTypeCount) {
        const char talker[2] = {address[0], address[1]};
        const bool gpsTalker = talker[0] == 'G' && talker[1] == 'P';
        switch (type) {
        case Gga:
            noteEpochTime(1);
            epochsSinceGga_ = 0;
            decodeGga();
            if (onGga != nullptr)
                onGga(*this, gga_);
            listeners_.fire([&](NmeaParserListener& l) { l.gga(*this, gga_); });
            break;
        case Gll:
            noteEpochTime(5);
            decodeGll();
            if (onGll != nullptr)
                onGll(*this, gll_);
            listeners_.fire([&](NmeaParserListener& l) { l.gll(*this, gll_); });
            break;
        case Gsa: {
            // The GsvRecord is the GPS cycle: its "used" marks come from the GSA of GPS only,
            // not from the GLONASS or BeiDou GSA that a multi-GNSS receiver sends after it.
            uint64_t gpsUsed[4];
            std::memcpy(gpsUsed, usedPrnMask_, sizeof gpsUsed);
            decodeGsa();
            const GnssSystem system = readGsaSystem(talker);
            if (!gsaHoldsGps(talker, system)) {
                std::memcpy(usedPrnMask_, gpsUsed, sizeof gpsUsed);
            }
            collectGsa(system);
            if (onGsa != nullptr)
                onGsa(*this, gsa_);
            listeners_.fire([&](NmeaParserListener& l) { l.gsa(*this, gsa_); });
            break;
        }
        case Gsv:
            collectGsv(talker);
            // The GsvRecord is the GPS cycle it always was; the sky table has them all.
            if (gpsTalker) {
                decodeGsv();
                if (gsv_.messageNumber == gsv_.totalMessages) {
                    if (onGsv != nullptr)
                        onGsv(*this, gsv_);
                    listeners_.fire([&](NmeaParserListener& l) { l.gsv(*this, gsv_); });
                }
            }
            break;
        case Rmc:
            noteEpochTime(1);
            decodeRmc();
            if (onRmc != nullptr)
                onRmc(*this, rmc_);
            listeners_.fire([&](NmeaParserListener& l) { l.rmc(*this, rmc_); });
            break;
        case Vtg:
            decodeVtg();
            if (onVtg != nullptr)
                onVtg(*this, vtg_);
            listeners_.fire([&](NmeaParserListener& l) { l.vtg(*this, vtg_); });
            break;
        case Gns:
            noteEpochTime(1);
            if (epochsSinceGga_ >= 2) {
                decodeGns();
                if (onGga != nullptr)
                    onGga(*this, gga_);
                listeners_.fire([&](NmeaParserListener& l) { l.gga(*this, gga_); });
            }
            break;
        case Zda:
            noteEpochTime(1);
            decodeZda();
            if (onZda != nullptr)
                onZda(*this, zda_);
            listeners_.fire([&](NmeaParserListener& l) { l.zda(*this, zda_); });
            break;
        }
    }
    // Detection wants proof: a line without a sum could be noise at a wrong rate.
    if (verdict == NmeaChecksum::Good) {
        if (onGoodSentence != nullptr) {
            onGoodSentence(*this);
        }
        listeners_.fire([&](NmeaParserListener& l) { l.goodSentence(*this); });
    }
}

void NmeaStreamParser::noteEpochTime(int timeField)
{
    const int32_t time = millisecondsOfDay(fields_.text(timeField), fields_.length(timeField));
    if (time >= 0 && time != lastEpochTime_) {
        lastEpochTime_ = time;
        if (epochsSinceGga_ < 2) {
            ++epochsSinceGga_;
        }
    }
    if (sky_.timeEndsEpoch(time)) {
        publishSky();
        sky_.timeEndsEpoch(time);
    }
}

void NmeaStreamParser::publishSky()
{
    const SkyTable& table = sky_.finishEpoch();
    if (onSky != nullptr) {
        onSky(*this, table);
    }
    listeners_.fire([&](NmeaParserListener& l) { l.sky(*this, table); });
}

double NmeaStreamParser::real(int field) const
{
    NmeaDecimal value;
    return readNmeaDecimal(fields_.text(field), fields_.length(field), value) ? value.value : 0.0;
}

NmeaTimeOfDay NmeaStreamParser::timeOfDay(int field) const
{
    NmeaTimeOfDay time;
    NmeaFieldTime read;
    if (readNmeaTime(fields_.text(field), fields_.length(field), read)) {
        time.hours = read.hours;
        time.minutes = read.minutes;
        time.seconds = read.seconds;
    }
    return time;
}

void NmeaStreamParser::updateFixFlag(bool fixed)
{
    if (fixed == fixFlag_) {
        return;
    }
    fixFlag_ = fixed;
    if (onFixChange != nullptr) {
        onFixChange(*this, fixed);
    }
    listeners_.fire([&](NmeaParserListener& l) { l.fixChange(*this, fixed); });
}
