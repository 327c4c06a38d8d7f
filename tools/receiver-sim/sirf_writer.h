// Frames and output messages of the SiRF binary protocol as the receiver sends them:
// 0xA0 0xA2, 16-bit length (big-endian), payload, 15-bit sum of the payload, 0xB0 0xB3.
#pragma once

#include "receiver_snapshot.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kSirfFrameOverhead = 8;
constexpr size_t kSirfMaxPayload = 1023;  // the protocol's own limit on a message

// Low 15 bits of the byte sum of the payload.
uint16_t sirfChecksum(const uint8_t* payload, size_t length);

// Wraps a payload into a frame; returns the frame length, 0 if it does not fit.
size_t buildSirfFrame(const uint8_t* payload, size_t length, uint8_t* out, size_t capacity);

// Output messages, each written as a whole frame. 0 when the buffer is too small.
size_t writeNavigationData(const ReceiverSnapshot& s, uint8_t* out, size_t capacity);  // id 2
size_t writeTrackerData(const ReceiverSnapshot& s, uint8_t* out, size_t capacity);     // id 4
size_t writeSoftwareVersion(const char* version, uint8_t* out, size_t capacity);       // id 6
size_t writeClockStatus(const ReceiverSnapshot& s, uint8_t* out, size_t capacity);     // id 7
size_t writeCommandAck(uint8_t inputId, uint8_t* out, size_t capacity);                // id 11
size_t writeCommandNak(uint8_t inputId, uint8_t* out, size_t capacity);                // id 12
size_t writeReadyForCommands(uint8_t* out, size_t capacity);                           // id 18
size_t writeDevelopmentText(const char* text, uint8_t* out, size_t capacity);          // id 255
