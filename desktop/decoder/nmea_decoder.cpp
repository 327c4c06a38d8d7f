#include "nmea_decoder.h"

#include <cstring>

#include "nmea_checksum.h"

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
    pollBudget = ReceiveRing.size();
    uint32_t length = 0;
    while (polledBytes(length), length > 0) {
        if (!inSentence) {
            // Anything before a "$" is noise from the middle of a sentence.
            const uint8_t* bytes = polledBytes(length);
            const void* dollar = std::memchr(bytes, '$', length);
            if (dollar == nullptr) {
                takePolled(length);
                continue;
            }
            takePolled(static_cast<uint32_t>(static_cast<const uint8_t*>(dollar) - bytes) + 1);
            lineStart = bytesTaken - 1;
            lineBuffer[0] = '$';
            lineLength = 1;
            inSentence = true;
            continue;
        }
        if (buildLine()) {
            if (onLine)
                onLine(this);
            // A NUL received inside the line ends its text.
            const void* nul = std::memchr(lineBuffer, '\0', static_cast<size_t>(lineLength));
            const size_t textLength =
                nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - lineBuffer)
                               : static_cast<size_t>(lineLength);
            if (acceptBadChecksum || checksumValid(lineBuffer, textLength)) {
                if (onSentence)
                    onSentence(lineBuffer);
                dispatch(lineBuffer, textLength);
            }
            inSentence = false;
            lineLength = 0;
            lineError = kLineErrorNone;
            tookLine = true;
        }
    }
    return tookLine;
}

namespace {

// The first byte of [bytes, bytes + length) that is LF or has its top bit set, else
// `length`. Eight bytes at a time: a line is mostly plain text.
uint32_t lineStopIn(const uint8_t* bytes, uint32_t length)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        const uint64_t lineFeeds = word ^ (kOnes * '\n');
        // A zero byte of lineFeeds is an LF; high bits of word are top-bit bytes.
        if ((((lineFeeds - kOnes) & ~lineFeeds) | word) & kHighBits)
            break;
    }
    for (; i < length; ++i) {
        if (bytes[i] == '\n' || bytes[i] >= 0x80)
            return i;
    }
    return length;
}

}  // namespace

bool NmeaDecoder::buildLine()
{
    uint32_t length = 0;
    while (true) {
        const uint8_t* bytes = polledBytes(length);
        if (length == 0)
            break;
        // Plain bytes that still fit: the one that makes the line 199 bytes long ends it.
        const uint32_t room = static_cast<uint32_t>(kNmeaLineSize - 1 - lineLength);
        const uint32_t window = length < room ? length : room;
        const uint32_t plain = lineStopIn(bytes, window);
        std::memcpy(lineBuffer + lineLength, bytes, plain);
        lineLength += static_cast<int32_t>(plain);
        if (plain == window) {
            takePolled(plain);
            // Checked after the line-end test so that a line whose 199th byte is its LF
            // still completes, and the NUL still fits in the 200-byte buffer.
            if (lineLength >= kNmeaLineSize - 1) {
                lineLength = 0;
                inSentence = false;
                lineError = kLineErrorTooLong;
                return false;
            }
            continue;
        }
        takePolled(plain + 1);
        if (bytes[plain] >= 0x80) {
            lineLength = 0;
            inSentence = false;
            lineError = kLineErrorHighBitByte;
            return false;
        }
        if (finishLine())
            return true;
        lineLength = 0;
        inSentence = false;
        lineError = kLineErrorTooLong;
        return false;
    }
    lineError = kLineErrorNone;
    return false;
}

// Bridges and recorders drop the CR, and one receiver family sends CR CR LF: every line
// leaves here ending in exactly one CR LF, as the checksum test and the sentence log
// expect. False when the line with its CR LF would pass the 199-byte cap.
bool NmeaDecoder::finishLine()
{
    while (lineLength >= 3 && lineBuffer[lineLength - 1] == '\r' &&
           lineBuffer[lineLength - 2] == '\r')
        --lineLength;
    const bool hasCr = lineLength >= 2 && lineBuffer[lineLength - 1] == '\r';
    const int32_t length = lineLength + (hasCr ? 1 : 2);
    if (length > kNmeaLineSize - 1)
        return false;
    if (!hasCr)
        lineBuffer[lineLength++] = '\r';
    lineBuffer[lineLength++] = '\n';
    lineBuffer[lineLength] = '\0';
    inSentence = false;
    return true;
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
            return;
        case sentenceCode('G', 'S', 'V'):
            fields.index(line, length);
            parseGsv(line);
            // A message without a number ends no cycle.
            if (gpsTalker && onGsv && GsvData.messageNumber != 0 &&
                GsvData.messageNumber == GsvData.totalMessages)
                onGsv(&GsvData);
            return;
        case sentenceCode('R', 'M', 'C'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseRmc(line);
            if (onRmc)
                onRmc(&RmcData);
            return;
        case sentenceCode('V', 'T', 'G'):
            fields.index(line, length);
            endSkyEpochAtPosition();
            parseVtg(line);
            if (onVtg)
                onVtg(&VtgData);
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
}

void NmeaDecoder::resetSky()
{
    sky.clear();
    const uint32_t epochs = skyEpochs;
    std::memset(&skyView, 0, sizeof skyView);
    skyView.epoch = epochs;
    if (onSky)
        onSky(this, &skyView);
}
