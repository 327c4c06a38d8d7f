#include "nmea_decoder.h"

#include <cstring>

NmeaDecoder::NmeaDecoder()
{
    // memset rather than value-initialisation so padding bytes are zero too: the UI
    // compares satellite slots byte for byte.
    std::memset(&GgaData, 0, sizeof GgaData);
    std::memset(&GllData, 0, sizeof GllData);
    std::memset(&GsaData, 0, sizeof GsaData);
    std::memset(&GsvData, 0, sizeof GsvData);
    std::memset(&RmcData, 0, sizeof RmcData);
    std::memset(&VtgData, 0, sizeof VtgData);
    std::memset(&MssData, 0, sizeof MssData);
    std::memset(&ZdaData, 0, sizeof ZdaData);
    std::memset(&GnsData, 0, sizeof GnsData);
    std::memset(&skyView, 0, sizeof skyView);
    std::memset(proprietaryText, 0, sizeof proprietaryText);
    std::memset(lineBuffer, 0, sizeof lineBuffer);
    std::memset(commandBuffer, 0, sizeof commandBuffer);
}

void NmeaListener::line(NmeaDecoder&) {}
void NmeaListener::sentence(NmeaDecoder&, const char*) {}
void NmeaListener::gga(NmeaDecoder&, const GgaData&) {}
void NmeaListener::gsa(NmeaDecoder&, const GsaData&) {}
void NmeaListener::gsv(NmeaDecoder&, const GsvData&) {}
void NmeaListener::rmc(NmeaDecoder&, const RmcData&) {}
void NmeaListener::vtg(NmeaDecoder&, const VtgData&) {}
void NmeaListener::zda(NmeaDecoder&, const ZdaData&) {}
void NmeaListener::sky(NmeaDecoder&, const SkyView&) {}

bool NmeaDecoder::addListener(NmeaListener* listener)
{
    if (listener == nullptr || firingDepth > 0 || listenerCount == kNmeaListenerCapacity)
        return false;
    for (int i = 0; i < listenerCount; ++i) {
        if (listeners[i] == listener)
            return false;
    }
    listeners[listenerCount++] = listener;
    return true;
}

bool NmeaDecoder::removeListener(NmeaListener* listener)
{
    if (firingDepth > 0)
        return false;
    for (int i = 0; i < listenerCount; ++i) {
        if (listeners[i] != listener)
            continue;
        // The others keep their order.
        for (int j = i + 1; j < listenerCount; ++j)
            listeners[j - 1] = listeners[j];
        listeners[--listenerCount] = nullptr;
        return true;
    }
    return false;
}

bool NmeaDecoder::feed(const uint8_t* bytes, uint32_t count)
{
    const uint32_t put = ReceiveRing.put(bytes, count);
    fedCount += put;
    return put == count;
}

const uint8_t* NmeaDecoder::polledBytes(uint32_t& length) const
{
    const uint8_t* bytes = ReceiveRing.peek(length);
    if (length > pollBudget)
        length = pollBudget;
    return bytes;
}

bool NmeaDecoder::poll()
{
    bool tookLine = false;
    const Firing firing(*this);
    pollBudget = ReceiveRing.size();
    while (buildLine()) {
        takeLine();
        tookLine = true;
    }
    return tookLine;
}

// Frames what this poll may take until a line is complete (true) or the bytes run out.
// A line given up leaves its lineError for the program to read.
bool NmeaDecoder::buildLine()
{
    uint32_t length = 0;
    while (true) {
        const uint8_t* bytes = polledBytes(length);
        if (length == 0)
            return false;
        NmeaFrameEvent event;
        const size_t took = framer.take(bytes, length, event);
        takePolled(static_cast<uint32_t>(took));
        inSentence = framer.inLine();
        lineLength = inSentence ? static_cast<int32_t>(framer.heldLength()) : 0;
        switch (event) {
        case NmeaFrameEvent::Line:
            return true;
        case NmeaFrameEvent::TooLong:
        case NmeaFrameEvent::Binary:
            // The error stands until the next line begins.
            lineError =
                event == NmeaFrameEvent::TooLong ? kLineErrorTooLong : kLineErrorHighBitByte;
            break;
        case NmeaFrameEvent::Cut:
        case NmeaFrameEvent::None:
            if (inSentence)
                lineError = kLineErrorNone;
            break;
        }
    }
}

// Every line leaves here ending in exactly one CR LF, whatever it came with, as the
// sentence log and the hooks have always had it.
void NmeaDecoder::takeLine()
{
    const size_t textLength = framer.lineLength();
    // The line's ending was the last byte taken; its start lies the text before that.
    lineStart = bytesTaken - 1 - textLength;
    std::memcpy(lineBuffer, framer.line(), textLength + 3);
    lineLength = static_cast<int32_t>(textLength + 2);
    checksum = checkNmeaChecksum(lineBuffer, textLength);
    if (onLine)
        onLine(this);
    tellListeners([this](NmeaListener& l) { l.line(*this); });
    const bool accepted = nmeaChecksumAccepted(checksum);
    if (accepted || logBadChecksum) {
        if (onSentence)
            onSentence(lineBuffer);
        tellListeners([this](NmeaListener& l) { l.sentence(*this, lineBuffer); });
    }
    if (accepted)
        dispatch(lineBuffer, textLength);
    lineLength = 0;
    lineError = kLineErrorNone;
}

namespace {

// The three letters after a standard sentence's talker, as one number.
constexpr uint32_t sentenceCode(char a, char b, char c)
{
    return (uint32_t(uint8_t(a)) << 16) | (uint32_t(uint8_t(b)) << 8) | uint32_t(uint8_t(c));
}

// "$" and two upper-case letters other than the proprietary "P": a standard sentence of
// that talker. Only the address prefix counts, so "$GPGGAX" is still a GGA.
bool isStandardSentence(const char* line)
{
    return line[0] == '$' && line[1] != 'P' && isTalkerId(line[1], line[2]) && line[3] != '\0' &&
           line[4] != '\0' && line[5] != '\0';
}

}  // namespace

void NmeaDecoder::dispatch(const char* line, size_t length)
{
    previousGsa = currentGsa;
    currentGsa = GsaSeen::None;
    if (isStandardSentence(line)) {
        const bool gpsTalker = line[1] == 'G' && line[2] == 'P';
        switch (sentenceCode(line[3], line[4], line[5])) {
        case sentenceCode('G', 'G', 'A'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseGga(line);
            ggaSinceGns = true;
            if (onGga)
                onGga(&GgaData);
            tellListeners([this](NmeaListener& l) { l.gga(*this, GgaData); });
            return;
        case sentenceCode('G', 'L', 'L'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseGll(line);
            return;
        case sentenceCode('G', 'S', 'A'):
            fields.index(line, length);
            parseGsa(line);
            if (onGsa)
                onGsa(this, &GsaData);
            tellListeners([this](NmeaListener& l) { l.gsa(*this, GsaData); });
            return;
        case sentenceCode('G', 'S', 'V'):
            fields.index(line, length);
            parseGsv(line);
            // A message without a number ends no cycle.
            if (gpsTalker && GsvData.messageNumber != 0 &&
                GsvData.messageNumber == GsvData.totalMessages) {
                if (onGsv)
                    onGsv(&GsvData);
                tellListeners([this](NmeaListener& l) { l.gsv(*this, GsvData); });
            }
            return;
        case sentenceCode('R', 'M', 'C'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseRmc(line);
            if (onRmc)
                onRmc(&RmcData);
            tellListeners([this](NmeaListener& l) { l.rmc(*this, RmcData); });
            return;
        case sentenceCode('V', 'T', 'G'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseVtg(line);
            if (onVtg)
                onVtg(&VtgData);
            tellListeners([this](NmeaListener& l) { l.vtg(*this, VtgData); });
            return;
        case sentenceCode('M', 'S', 'S'):
            // A beacon receiver's sentence: only ever seen from GPS equipment.
            if (!gpsTalker)
                break;
            fields.index(line, length);
            parseMss(line);
            return;
        case sentenceCode('Z', 'D', 'A'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseZda(line);
            if (onZda)
                onZda(this, &ZdaData);
            tellListeners([this](NmeaListener& l) { l.zda(*this, ZdaData); });
            return;
        case sentenceCode('G', 'N', 'S'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseGns(line);
            return;
        default:
            break;
        }
    }
    if (std::strncmp(line, "$PSRF150", 8) == 0) {
        fields.index(line, length);
        parseOkToSend(line);
    } else if (std::strncmp(line, "$ZRQ,", 5) == 0) {
        fields.index(line, length);
        parseProprietary(line);
    }
}

void NmeaDecoder::endSkyEpochAtPosition()
{
    // A receiver at a high fix rate may spread its GSV groups over several fixes: the
    // epoch goes on until its groups are whole (or one of its messages comes again). An
    // epoch that began in the middle of a group (a start mid-group, a lost message 1) ends
    // here too, or every later one would mix two seconds.
    if (!sky.hasSatellites())
        return;
    if (sky.groupsComplete() || sky.beganMidGroup())
        endSkyEpoch();
    else
        sky.notePosition();
}

void NmeaDecoder::endSkyEpoch()
{
    sky.finish(skyView, ++skyEpochs);
    if (onSky)
        onSky(this, &skyView);
    tellListeners([this](NmeaListener& l) { l.sky(*this, skyView); });
}

void NmeaDecoder::resetSky()
{
    const Firing firing(*this);
    sky.clear();
    const uint32_t epochs = skyEpochs;
    std::memset(&skyView, 0, sizeof skyView);
    skyView.epoch = epochs;
    if (onSky)
        onSky(this, &skyView);
    tellListeners([this](NmeaListener& l) { l.sky(*this, skyView); });
}

void NmeaDecoder::clearGsv()
{
    const Firing firing(*this);
    // memset, as the decoder's own records: slots are compared byte for byte.
    ::GsvData empty;
    std::memset(&empty, 0, sizeof empty);
    if (onGsv)
        onGsv(&empty);
    tellListeners([this, &empty](NmeaListener& l) { l.gsv(*this, empty); });
}
