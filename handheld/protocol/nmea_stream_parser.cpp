#include "nmea_stream_parser.h"

#include <cstring>

#include "field_lexer.h"

namespace {

constexpr uint8_t kSentenceStart = '$';

enum SentenceType { Gga, Gll, Gsa, Gsv, Rmc, Vtg, SentenceTypeCount };

// In this order: the first name that the address starts with wins.
constexpr const char* kSentenceNames[SentenceTypeCount] = {"GPGGA", "GPGLL", "GPGSA",
                                                           "GPGSV", "GPRMC", "GPVTG"};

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
    FieldLexer lexer(line, std::strlen(line));
    lexer.next();  // the '$'
    if (lexer.next() != TokenWord) {
        return;
    }
    int type = SentenceTypeCount;
    for (int candidate = 0; candidate < SentenceTypeCount; ++candidate) {
        if (lexer.startsWith(kSentenceNames[candidate])) {
            type = candidate;
            break;
        }
    }
    if (!nmeaChecksumOk(line)) {
        return;
    }
    if (type != SentenceTypeCount) {
        splitFields(line);
        switch (type) {
        case Gga:
            decodeGga();
            if (onGga != nullptr)
                onGga(*this, gga_);
            break;
        case Gll:
            decodeGll();
            if (onGll != nullptr)
                onGll(*this, gll_);
            break;
        case Gsa:
            decodeGsa();
            if (onGsa != nullptr)
                onGsa(*this, gsa_);
            break;
        case Gsv:
            decodeGsv();
            if (onGsv != nullptr && gsv_.messageNumber == gsv_.totalMessages)
                onGsv(*this, gsv_);
            break;
        case Rmc:
            decodeRmc();
            if (onRmc != nullptr)
                onRmc(*this, rmc_);
            break;
        case Vtg:
            decodeVtg();
            if (onVtg != nullptr)
                onVtg(*this, vtg_);
            break;
        }
    }
    if (onGoodSentence != nullptr) {
        onGoodSentence(*this);
    }
}

void NmeaStreamParser::splitFields(const char* line)
{
    std::memset(fields_, 0, sizeof fields_);
    // The '$' is not part of the address.
    if (*line == '$') {
        ++line;
    }
    int slot = 0;
    int used = 0;
    for (; *line != '\0' && slot < kNmeaFieldSlots; ++line) {
        const char c = *line;
        if (c == ',' || c == '*' || c == '\r' || c == '\n') {
            ++slot;
            used = 0;
        } else if (used < kNmeaFieldSize - 1) {
            fields_[slot][used++] = c;
        }
    }
}

const char* NmeaStreamParser::field(int slot) const
{
    if (slot < 0 || slot >= kNmeaFieldSlots) {
        return "";
    }
    return fields_[slot];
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
