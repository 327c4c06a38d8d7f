// Formats the sentences a receiver sends on its NMEA line from a snapshot. Every writer
// takes a bounded buffer and returns the sentence length (CR LF included), 0 if it did not fit.
#pragma once

#include "receiver_snapshot.h"

#include <cstddef>
#include <cstdint>

// XOR of the characters strictly between '$' and '*' (or the end).
uint8_t nmeaChecksum(const char* sentence);

// Completes "$....*" in buf with two upper-case hex digits and CR LF; returns the new length,
// 0 when the text is not of that form or the buffer is too small.
size_t finishNmeaSentence(char* buf, size_t capacity);

size_t writeGga(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeGll(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeGsa(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeRmc(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeVtg(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeZda(const ReceiverSnapshot& s, char* out, size_t capacity);

// Number of GSV messages for the satellites in view (four per message, at least one).
int gsvMessageCount(const ReceiverSnapshot& s);
// Message number 1..gsvMessageCount().
size_t writeGsv(const ReceiverSnapshot& s, int messageNumber, char* out, size_t capacity);

// "$PSRF150,1": the receiver is ready for commands (sent after start and restarts).
size_t writeOkToSend(char* out, size_t capacity);
