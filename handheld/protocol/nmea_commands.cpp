// "$PSRF10x" input sentences. The 8-bit fields arrive as uint8_t and so print as 0 to 255.
#include <cstdio>
#include <cstring>

#include "nmea_stream_parser.h"

bool nmeaCommandChecksum(char* text, size_t capacity)
{
    const void* nul = std::memchr(text, '\0', capacity);
    if (nul == nullptr) {
        return false;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    // "hh", CR, LF and the NUL must fit behind the '*'.
    if (length < 2 || text[length - 1] != '*' || length + 5 > capacity) {
        return false;
    }
    const unsigned sum = nmeaXor(text + 1, length - 2);
    std::snprintf(text + length, capacity - length, "%02x\r\n", sum);
    return true;
}

const char* NmeaStreamParser::buildPsrf100(uint8_t protocol, int32_t baud, uint8_t dataBits,
                                           uint8_t stopBits, uint8_t parity)
{
    std::snprintf(commandText_, sizeof commandText_, "$PSRF100,%d,%d,%d,%d,%d*", protocol, baud,
                  dataBits, stopBits, parity);
    nmeaCommandChecksum(commandText_, sizeof commandText_);
    return commandText_;
}

const char* NmeaStreamParser::buildPsrf101(int32_t x, int32_t y, int32_t z, int32_t clockOffset,
                                           int32_t timeOfWeek, int32_t weekNumber,
                                           uint8_t channelCount, uint8_t resetConfiguration)
{
    std::snprintf(commandText_, sizeof commandText_, "$PSRF101,%d,%d,%d,%d,%d,%d,%d,%d*", x, y, z,
                  clockOffset, timeOfWeek, weekNumber, channelCount, resetConfiguration);
    nmeaCommandChecksum(commandText_, sizeof commandText_);
    return commandText_;
}

const char* NmeaStreamParser::buildPsrf102(int32_t baud, uint8_t dataBits, uint8_t stopBits,
                                           uint8_t parity)
{
    std::snprintf(commandText_, sizeof commandText_, "$PSRF102,%d,%d,%d,%d*", baud, dataBits,
                  stopBits, parity);
    nmeaCommandChecksum(commandText_, sizeof commandText_);
    return commandText_;
}

const char* NmeaStreamParser::buildPsrf103(uint8_t message, uint8_t mode, uint8_t rate,
                                           uint8_t checksumFlag)
{
    std::snprintf(commandText_, sizeof commandText_, "$PSRF103,%d,%d,%d,%d*", message, mode, rate,
                  checksumFlag);
    nmeaCommandChecksum(commandText_, sizeof commandText_);
    return commandText_;
}

const char* NmeaStreamParser::buildPsrf104(int32_t value1, int32_t value2, int32_t value3,
                                           int32_t value4, int32_t value5, int32_t value6,
                                           int32_t value7, int16_t value8)
{
    std::snprintf(commandText_, sizeof commandText_, "$PSRF104,%d,%d,%d,%d,%d,%d,%d,%d*", value1,
                  value2, value3, value4, value5, value6, value7, value8);
    nmeaCommandChecksum(commandText_, sizeof commandText_);
    return commandText_;
}

const char* NmeaStreamParser::buildPsrf105(uint8_t value)
{
    std::snprintf(commandText_, sizeof commandText_, "$PSRF105,%d*", value);
    nmeaCommandChecksum(commandText_, sizeof commandText_);
    return commandText_;
}
