#include "nmea_stream_parser.h"

#include <cstring>

#include "gnss_system.h"

namespace {

constexpr uint8_t kSentenceStart = '$';

enum SentenceType { Gga, Gll, Gsa, Gsv, Rmc, Vtg, Gns, Zda, SentenceTypeCount };

// The sentence part of the address, after the two-letter talker.
constexpr char kSentenceNames[SentenceTypeCount][4] = {"GGA", "GLL", "GSA", "GSV",
                                                       "RMC", "VTG", "GNS", "ZDA"};

bool isAddressBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isLetterOrUnderscore(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool continuesAddress(char c)
{
    return isLetterOrUnderscore(c) || (c >= '0' && c <= '9');
}

// The address starts after the '$' and any blanks. Lines whose address is a single letter,
// a number or nothing are not sentences at all: not even their checksum is looked at.
const char* findAddress(const char* line)
{
    // Without its '$' no line passes the checksum test, so nothing is done with it.
    if (line[0] != '$') {
        return nullptr;
    }
    const char* at = line + 1;
    while (isAddressBlank(*at)) {
        ++at;
    }
    const char first = *at;
    if (first == '\0' || (first >= '0' && first <= '9') || first == '-') {
        return nullptr;
    }
    if (isLetterOrUnderscore(first) && !continuesAddress(at[1])) {
        return nullptr;
    }
    return at;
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

// ',', '*', CR and LF close a field; NUL ends the line. A table: this test runs on every
// character of every sentence.
struct FieldEnds {
    bool ends[256] = {};
    constexpr FieldEnds()
    {
        ends[static_cast<unsigned char>(',')] = true;
        ends[static_cast<unsigned char>('*')] = true;
        ends[static_cast<unsigned char>('\r')] = true;
        ends[static_cast<unsigned char>('\n')] = true;
        ends[0] = true;
    }
};
constexpr FieldEnds kFieldEnds;

inline bool isFieldEnd(char c)
{
    return kFieldEnds.ends[static_cast<unsigned char>(c)];
}

// hhmmss with an optional fraction, as milliseconds of the day; -1 when the field is not a
// time (empty before the receiver knows it).
int32_t millisecondsOfDay(const char* text)
{
    for (int i = 0; i < 6; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
    }
    const int32_t hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int32_t minutes = (text[2] - '0') * 10 + (text[3] - '0');
    const int32_t seconds = (text[4] - '0') * 10 + (text[5] - '0');
    int32_t milliseconds = 0;
    if (text[6] == '.') {
        int32_t scale = 100;
        for (int i = 7; text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10) {
            milliseconds += (text[i] - '0') * scale;
        }
    }
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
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
    bool cutLine = false;
    if (stream_.count >= 4) {
        do {
            lineStep();
            if (!stream_.unitFound) {
                break;
            }
            cutLine = true;
        } while (stream_.scanPos + 3 < stream_.count);
    }
    stream_.compact();
    return cutLine;
}

void NmeaStreamParser::lineStep()
{
    StreamBuffer& s = stream_;
    // A '$' in the very last byte is a sentence whose rest has not arrived yet: keep it.
    const void* dollar =
        std::memchr(s.data + s.scanPos, kSentenceStart, static_cast<size_t>(s.count - s.scanPos));
    if (dollar == nullptr) {
        if (onNoStart != nullptr) {
            onNoStart(*this);
        }
        if (s.count != 0) {
            s.discard();
        }
        return;
    }
    const int32_t start = static_cast<int32_t>(static_cast<const uint8_t*>(dollar) - s.data);
    s.scanPos = start;
    s.unitFound = false;
    const void* lineFeed =
        std::memchr(s.data + start + 1, '\n', static_cast<size_t>(s.count - start - 1));
    if (lineFeed == nullptr) {
        return;  // the partial line waits for the next chunk
    }
    const int32_t end = static_cast<int32_t>(static_cast<const uint8_t*>(lineFeed) - s.data);
    const size_t lineLength = static_cast<size_t>(end - start + 1);
    std::memcpy(lineText_, s.data + start, lineLength);
    lineText_[lineLength] = '\0';
    s.unitFound = true;
    if (onSentence != nullptr) {
        onSentence(*this, lineText_);
    }
    handleSentence(lineText_);
    s.scanPos = end + 1;
}

void NmeaStreamParser::handleSentence(const char* line)
{
    const char* address = findAddress(line);
    if (address == nullptr) {
        return;
    }
    const int type = sentenceTypeOf(address);
    if (!nmeaChecksumOk(line)) {
        return;
    }
    if (type != SentenceTypeCount) {
        const char talker[2] = {address[0], address[1]};
        const bool gpsTalker = talker[0] == 'G' && talker[1] == 'P';
        splitFields(line);
        switch (type) {
        case Gga:
            noteEpochTime(field(1));
            epochsSinceGga_ = 0;
            decodeGga();
            if (onGga != nullptr)
                onGga(*this, gga_);
            break;
        case Gll:
            noteEpochTime(field(5));
            decodeGll();
            if (onGll != nullptr)
                onGll(*this, gll_);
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
            break;
        }
        case Gsv:
            collectGsv(talker);
            // The GsvRecord is the GPS cycle it always was; the sky table has them all.
            if (gpsTalker) {
                decodeGsv();
                if (onGsv != nullptr && gsv_.messageNumber == gsv_.totalMessages)
                    onGsv(*this, gsv_);
            }
            break;
        case Rmc:
            noteEpochTime(field(1));
            decodeRmc();
            if (onRmc != nullptr)
                onRmc(*this, rmc_);
            break;
        case Vtg:
            decodeVtg();
            if (onVtg != nullptr)
                onVtg(*this, vtg_);
            break;
        case Gns:
            noteEpochTime(field(1));
            if (epochsSinceGga_ >= 2) {
                decodeGns();
                if (onGga != nullptr)
                    onGga(*this, gga_);
            }
            break;
        case Zda:
            noteEpochTime(field(1));
            decodeZda();
            if (onZda != nullptr)
                onZda(*this, zda_);
            break;
        }
    }
    if (onGoodSentence != nullptr) {
        onGoodSentence(*this);
    }
}

void NmeaStreamParser::noteEpochTime(const char* timeField)
{
    const int32_t time = millisecondsOfDay(timeField);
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
}

void NmeaStreamParser::splitFields(const char* line)
{
    // The line step's own copy has room behind it; anybody else's line may end anywhere.
    if (line == lineText_) {
        splitFieldsOf<true>(line);
    } else {
        splitFieldsOf<false>(line);
    }
}

template <bool padded>
void NmeaStreamParser::splitFieldsOf(const char* line)
{
    // The '$' is not part of the address.
    if (*line == '$') {
        ++line;
    }
    int slot = 0;
    int commas = 0;
    bool starSeen = false;
    const char* at = line;
    while (slot < kNmeaFieldSlots) {
        const char* start = at;
        while (!isFieldEnd(*at)) {
            ++at;
        }
        // A field keeps its first characters; the rest are not stored.
        size_t length = static_cast<size_t>(at - start);
        if (length > kFieldSlotSize - 1) {
            length = kFieldSlotSize - 1;
        }
        if (padded) {
            std::memcpy(fields_[slot], start, kFieldBlock);
        } else {
            std::memcpy(fields_[slot], start, length);
        }
        fields_[slot][length] = '\0';
        ++slot;
        const char end = *at;
        if (end == '\0') {
            break;
        }
        if (end == ',' && !starSeen) {
            ++commas;
        } else if (end == '*') {
            starSeen = true;
        }
        ++at;
    }
    // Only the slots the previous line filled can hold text: clear those, not the table.
    for (int stale = slot; stale < slotsFilled_; ++stale) {
        fields_[stale][0] = '\0';
    }
    slotsFilled_ = slot;
    fieldCount_ = commas;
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
}
