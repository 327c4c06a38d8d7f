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
        lineBuffer[lineLength++] = static_cast<char>(byte);
        if (byte >= 0x80) {
            lineLength = 0;
            inSentence = false;
            lineError = kLineErrorHighBitByte;
            return false;
        }
        if (byte == '\n' && lineLength >= 2 && lineBuffer[lineLength - 2] == '\r') {
            inSentence = false;
            lineBuffer[lineLength] = '\0';
            return true;
        }
        // Checked after the CR LF test so that a line whose 199th byte is its LF still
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

namespace {

bool startsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void NmeaDecoder::dispatch(const char* line)
{
    // Only the address prefix is compared, first match wins.
    if (startsWith(line, "$GPGGA")) {
        parseGga(line);
        if (onGga)
            onGga(&GgaData);
    } else if (startsWith(line, "$GPGLL")) {
        parseGll(line);
        if (onGll)
            onGll(this, &GllData);
    } else if (startsWith(line, "$GPGSA")) {
        parseGsa(line);
        if (onGsa)
            onGsa(this, &GsaData);
    } else if (startsWith(line, "$GPGSV")) {
        parseGsv(line);
        // A message without a number ends no cycle.
        if (onGsv && GsvData.messageNumber != 0 && GsvData.messageNumber == GsvData.totalMessages)
            onGsv(&GsvData);
    } else if (startsWith(line, "$GPRMC")) {
        parseRmc(line);
        if (onRmc)
            onRmc(&RmcData);
    } else if (startsWith(line, "$GPVTG")) {
        parseVtg(line);
        if (onVtg)
            onVtg(&VtgData);
    } else if (startsWith(line, "$GPMSS")) {
        parseMss(line);
        if (onMss)
            onMss(this, &MssData);
    } else if (startsWith(line, "$GPZDA")) {
        parseZda(line);
        if (onZda)
            onZda(this, &ZdaData);
    } else if (startsWith(line, "$PSRF150")) {
        parseOkToSend(line);
        if (onOkToSend)
            onOkToSend(this, &okToSend);
    } else if (startsWith(line, "$ZRQ,")) {
        parseProprietary(line);  // calls onProprietary itself
    }
}
