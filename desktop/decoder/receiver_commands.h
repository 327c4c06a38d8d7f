// Restart and initialisation sentences sent to the receiver, and the checksum framing of
// outgoing sentences (upper-case hexadecimal, then CR LF).
#pragma once

#include <cstddef>
#include <cstdint>

// The restart modes the command panel offers; SiRF receivers take the value as the reset
// configuration of "$PSRF101", MediaTek receivers get one "$PMTK10x" sentence per mode.
enum RestartMode : uint8_t {
    RestartModeHot = 1,
    RestartModeWarm = 2,
    RestartModeCold = 4,
    RestartModeFactory = 8,
};

// True for 1, 2, 4 and 8: the only modes that have a sentence.
bool isRestartMode(int mode);

// Arguments of the SiRF navigation initialisation sentence "$PSRF101".
struct NavInitRequest {
    int32_t ecefX;       // metres
    int32_t ecefY;       // metres
    int32_t ecefZ;       // metres
    int32_t clockDrift;  // Hz
    int32_t timeOfWeek;
    int16_t weekNumber;
    int8_t channels;
    int8_t resetConfiguration;  // a RestartMode
};

// Appends the checksum of the characters between the leading "$" and the closing "*" as
// two upper-case hexadecimal digits followed by CR LF. False, with the text unchanged,
// unless the text begins with "$", ends with its only "*" and the result fits in capacity
// bytes (terminating NUL included).
bool appendChecksum(char* text, size_t capacity);
