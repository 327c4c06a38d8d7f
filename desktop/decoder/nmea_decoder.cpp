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
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReceiveRing.put(bytes[i]))
            return false;
    }
    return true;
}

bool NmeaDecoder::poll()
{
    bool tookLine = false;
    pollBudget = ReceiveRing.size();
    while (hasPolledByte()) {
        if (!inSentence) {
            // Anything before a "$" is noise from the middle of a sentence.
            while (hasPolledByte()) {
                if (takePolledByte() == '$') {
                    lineBuffer[0] = '$';
                    lineLength = 1;
                    inSentence = true;
                    break;
                }
            }
            continue;
        }
        if (buildLine()) {
            if (onLine)
                onLine(this);
            if (acceptBadChecksum || checksumValid(lineBuffer)) {
                if (onSentence)
                    onSentence(lineBuffer);
                dispatch(lineBuffer);
            }
            inSentence = false;
            lineLength = 0;
            lineError = kLineErrorNone;
            tookLine = true;
        } else if (lineError != kLineErrorNone) {
            if (onLineError)
                onLineError(this, lineError);
        }
    }
    return tookLine;
}

bool NmeaDecoder::buildLine()
{
    while (hasPolledByte()) {
        const uint8_t byte = takePolledByte();
        if (byte >= 0x80) {
            lineLength = 0;
            inSentence = false;
            lineError = kLineErrorHighBitByte;
            return false;
        }
        if (byte == '\n') {
            if (finishLine())
                return true;
            lineLength = 0;
            inSentence = false;
            lineError = kLineErrorTooLong;
            return false;
        }
        lineBuffer[lineLength++] = static_cast<char>(byte);
        // Checked after the line-end test so that a line whose 199th byte is its LF still
        // completes, and the NUL still fits in the 200-byte buffer.
        if (lineLength >= kNmeaLineSize - 1) {
            lineLength = 0;
            inSentence = false;
            lineError = kLineErrorTooLong;
            return false;
        }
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

void NmeaDecoder::dispatch(const char* line)
{
    previousWasMixedGsa = mixedGsa;
    mixedGsa = false;
    if (isStandardSentence(line)) {
        const bool gpsTalker = line[1] == 'G' && line[2] == 'P';
        switch (sentenceCode(line[3], line[4], line[5])) {
        case sentenceCode('G', 'G', 'A'):
            fields.index(line);
            endSkyEpochAtPosition();
            parseGga(line);
            ggaSinceGns = true;
            if (onGga)
                onGga(&GgaData);
            return;
        case sentenceCode('G', 'L', 'L'):
            fields.index(line);
            endSkyEpochAtPosition();
            parseGll(line);
            if (onGll)
                onGll(this, &GllData);
            return;
        case sentenceCode('G', 'S', 'A'):
            fields.index(line);
            parseGsa(line);
            if (onGsa)
                onGsa(this, &GsaData);
            return;
        case sentenceCode('G', 'S', 'V'):
            fields.index(line);
            parseGsv(line);
            // A message without a number ends no cycle.
            if (gpsTalker && onGsv && GsvData.messageNumber != 0 &&
                GsvData.messageNumber == GsvData.totalMessages)
                onGsv(&GsvData);
            return;
        case sentenceCode('R', 'M', 'C'):
            fields.index(line);
            endSkyEpochAtPosition();
            parseRmc(line);
            if (onRmc)
                onRmc(&RmcData);
            return;
        case sentenceCode('V', 'T', 'G'):
            fields.index(line);
            endSkyEpochAtPosition();
            parseVtg(line);
            if (onVtg)
                onVtg(&VtgData);
            return;
        case sentenceCode('M', 'S', 'S'):
            // A beacon receiver's sentence: only ever seen from GPS equipment.
            if (!gpsTalker)
                break;
            fields.index(line);
            parseMss(line);
            if (onMss)
                onMss(this, &MssData);
            return;
        case sentenceCode('Z', 'D', 'A'):
            fields.index(line);
            endSkyEpochAtPosition();
            parseZda(line);
            if (onZda)
                onZda(this, &ZdaData);
            return;
        case sentenceCode('G', 'N', 'S'):
            fields.index(line);
            endSkyEpochAtPosition();
            parseGns(line);
            return;
        default:
            break;
        }
    }
    if (std::strncmp(line, "$PSRF150", 8) == 0) {
        fields.index(line);
        parseOkToSend(line);
        if (onOkToSend)
            onOkToSend(this, &okToSend);
    } else if (std::strncmp(line, "$ZRQ,", 5) == 0) {
        fields.index(line);
        parseProprietary(line);  // calls onProprietary itself
    }
}

void NmeaDecoder::endSkyEpochAtPosition()
{
    if (sky.hasSatellites())
        endSkyEpoch();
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
