#include "receiver_commands.h"

#include <cstdio>
#include <cstring>

#include "nmea_checksum.h"
#include "nmea_decoder.h"

bool isRestartMode(int mode)
{
    return mode == RestartModeHot || mode == RestartModeWarm || mode == RestartModeCold ||
           mode == RestartModeFactory;
}

bool appendChecksum(char* text, size_t capacity)
{
    const size_t n = std::strlen(text);
    // Both ends are required: a text without its closing "*" would get a sum over the
    // wrong characters.
    if (n < 2 || text[0] != '$' || text[n - 1] != '*')
        return false;
    // A '*' inside would end the sentence there for every receiver, whatever sum follows.
    if (std::memchr(text, '*', n - 1) != nullptr)
        return false;
    if (n + 4 + 1 > capacity)
        return false;
    std::snprintf(text + n, capacity - n, "%02X\r\n", nmeaChecksum(text + 1, n - 2));
    return true;
}

const char* NmeaDecoder::buildNavInit(const NavInitRequest& request)
{
    commandBuffer[0] = '\0';
    if (!isRestartMode(request.resetConfiguration))
        return nullptr;
    const int written = std::snprintf(
        commandBuffer, sizeof commandBuffer, "$PSRF101,%d,%d,%d,%d,%d,%d,%d,%d*",
        static_cast<int>(request.ecefX), static_cast<int>(request.ecefY),
        static_cast<int>(request.ecefZ), static_cast<int>(request.clockDrift),
        static_cast<int>(request.timeOfWeek), static_cast<int>(request.weekNumber),
        static_cast<int>(request.channels), static_cast<int>(request.resetConfiguration));
    if (written <= 0 || !appendChecksum(commandBuffer, sizeof commandBuffer)) {
        commandBuffer[0] = '\0';
        return nullptr;
    }
    return commandBuffer;
}

const char* NmeaDecoder::buildRestart(const uint8_t* restartMode)
{
    const char* sentence = nullptr;
    switch (restartMode ? *restartMode : 0) {
    case RestartModeHot:
        sentence = "$PMTK101*";
        break;
    case RestartModeWarm:
        sentence = "$PMTK102*";
        break;
    case RestartModeCold:
        sentence = "$PMTK103*";
        break;
    case RestartModeFactory:
        sentence = "$PMTK104*";
        break;
    default:
        // No sentence for this mode: leave nothing behind that could be sent by mistake.
        commandBuffer[0] = '\0';
        return nullptr;
    }
    std::snprintf(commandBuffer, sizeof commandBuffer, "%s", sentence);
    appendChecksum(commandBuffer, sizeof commandBuffer);
    return commandBuffer;
}
