// Whether the line is too slow for what the receiver sends, and which rate would carry it.
//
// A receiver whose second does not fit the line loses part of each epoch: a GSV group
// arrives without some of its messages, sentences of the next second turn up before the
// epoch's next position, a system listed in GSA never gets its GSV through, or units
// that usually come stay away. Each epoch (from one GGA or RMC of a new time to the next)
// is judged whole or cut, and the share of cut ones is counted over the last
// kSlowLineWindow epochs.
//
// What arrives is not what the receiver sends, so the rate is chosen from an estimate of
// the whole second: every unit seen in the window at its own length (a GSV group at its
// announced message count), plus the GSV groups of systems GSA names but whose groups
// never came, as many per system as the richest system sends, each with room for one more
// satellite than GSA uses, and the lists and groups of the satellites GGA counts as used
// but no GSA names (a system none of whose units got through).
//
// Platform-free, fixed bounds, no allocation: the dashboard feeds it every accepted line.
#pragma once

#include <cstdint>

constexpr int kSlowLineWindow = 10;  // epochs the cut share is counted over
constexpr int kSlowLineUnits = 40;   // sentence kinds, GSV groups and GSA lists remembered
// Judged epochs before anything is said, and the share of cut ones that is worth saying.
constexpr int kSlowLineFirstVerdict = 4;
constexpr int kSlowLineMinPercent = 20;

struct SlowLineUnit {
    char key[10];    // the address, then the GSV signal or the GSA system id
    uint8_t system;  // 1 GPS .. 6 NavIC for GSV and GSA units, 0 for others
    bool gsv;
    uint8_t messages;       // GSV: announced; others: the most in one epoch
    uint8_t thisEpoch;      // others: how many came in the epoch being read
    uint16_t messagesSeen;  // GSV: bit m for message m in the epoch being read
    uint16_t bytes;         // of one message or sentence, CR LF included
    uint8_t used;           // GSA: satellites it lists; GGA: its count of used ones
    uint32_t history;       // bit 0: the epoch being read, bit k: k epochs before
};

struct SlowLineWatch {
    SlowLineUnit units[kSlowLineUnits];
    int unitCount;
    char epochTime[12];   // the time field of the epoch being read
    bool inEpoch;         // a first position or time of a new second came
    bool spilled;         // a sentence of another second arrived within this epoch
    uint32_t cutHistory;  // bit k: the epoch k before the one being read was cut
    int judged;           // epochs judged, at most kSlowLineWindow counted
    uint32_t lineRate;    // the port's rate when known (set by the program), 0 otherwise
    int nextUnit;         // where the next line's unit most likely is: they come in order

    // From the last judged epoch.
    int cutPercent;
    uint32_t secondBytes;  // estimate of the receiver's whole second
    uint32_t rateNeeded;   // the smallest standard rate that carries it with a margin
};

// Forgets everything but the line rate (a new connection).
void resetSlowLine(SlowLineWatch& watch);
// One accepted line, "$" to CR LF; a line whose checksum is missing or wrong did not
// arrive whole and counts as lost.
void slowLineSentence(SlowLineWatch& watch, const char* line);
// True when enough epochs were cut to say so: the share and the rate to use.
bool slowLineVerdict(const SlowLineWatch& watch, int& cutPercent, uint32_t& rate);
