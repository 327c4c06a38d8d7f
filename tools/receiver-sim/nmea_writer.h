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

// How a receiver writes its position sentences beyond the plain GPS form.
struct SentenceStyle {
    const char* talker = "GP";      // "GN" on a receiver that combines systems
    bool navigationStatus = false;  // RMC ends with the navigational status (NMEA 4.11)
    bool highPrecision = false;     // minutes to seven places, as survey receivers send
};

// The GPS form ("$GP", two-decimal minutes) and the form a given style asks for.
size_t writeGga(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeGll(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeGsa(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeRmc(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeVtg(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeZda(const ReceiverSnapshot& s, char* out, size_t capacity);
size_t writeGga(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style);
size_t writeGll(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style);
size_t writeRmc(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style);
size_t writeVtg(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style);
size_t writeZda(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style);

// Number of GSV messages for the satellites in view (four per message, at least one).
int gsvMessageCount(const ReceiverSnapshot& s);
// Message number 1..gsvMessageCount().
size_t writeGsv(const ReceiverSnapshot& s, int messageNumber, char* out, size_t capacity);

// One GSV group as a multi-system receiver sends it: one talker, one signal, satellites
// already numbered the way that talker numbers them.
struct GsvEntry {
    int number = 0;
    int elevation = 0;
    int azimuth = 0;
    int snr = 0;  // 0: not tracked, left empty
};
struct GsvGroup {
    char talker[3] = "GP";
    int signalId = 0;  // 0: no signal field (before NMEA 4.11)
    int count = 0;
    GsvEntry entries[kMaxSatellitesPerGroup];
};
int gsvGroupMessageCount(const GsvGroup& group);
size_t writeGsvGroupMessage(const GsvGroup& group, int messageNumber, char* out, size_t capacity);

// One GSA sentence: up to twelve satellites of the solution.
struct GsaList {
    char talker[3] = "GP";
    int systemId = 0;  // 0: no system field (before NMEA 4.11)
    int count = 0;
    int numbers[kMaxSatellitesUsed] = {};
};
size_t writeGsaList(const ReceiverSnapshot& s, const GsaList& list, char* out, size_t capacity);

// "$PSRF150,1": the receiver is ready for commands (sent after start and restarts).
size_t writeOkToSend(char* out, size_t capacity);

// Line endings other receivers and bridges use instead of CR LF.
enum class LineEnding : uint8_t { CrLf, Lf, CrCrLf };

// Copies sentences ending in CR LF to out with each ending rewritten; 0 if they do not fit.
size_t withLineEnding(const char* text, size_t length, LineEnding ending, char* out,
                      size_t capacity);
