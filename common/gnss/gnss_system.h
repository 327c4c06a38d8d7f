// Which satellite system a talker or a satellite number belongs to, and what to call it.
//
// NMEA receivers name satellites in two ways. A talker of its own system ("$GLGSV",
// "$GAGSV", ...) numbers the satellites as that system does. "$GPGSV" and "$GNGSV" (and
// "$GNGSA" before NMEA 4.11) put several systems into one range of numbers: GPS 1-32,
// SBAS 33-64 and 120-158, GLONASS 65-96, QZSS 193-200, and on some receivers BeiDou
// 201-263 (satellite_numbering.h has all of them and the one numbering both programs keep).
#pragma once

#include <cstdint>

enum class GnssSystem : uint8_t {
    Unknown = 0,  // a mixed talker ("GN") before the number says which
    Gps,
    Sbas,
    Glonass,
    Galileo,
    BeiDou,
    Qzss,
    NavIc,
    Other,  // any other two-letter talker
};
constexpr int kGnssSystemCount = 9;

// The system of a two-letter talker id: GP, GL, GA, GB or BD, GQ or QZ, GI. "GN" gives
// Unknown (the satellite numbers decide); any other pair of upper-case letters gives Other;
// anything else Unknown.
GnssSystem talkerSystem(char first, char second);

// True for two upper-case letters: the talker of a standard sentence.
bool isTalkerId(char first, char second);

// The system of satellite `number` reported by a talker of system `talker`. A talker of
// its own system keeps its satellites; GP and GN talkers (Gps, Unknown) go by the
// number ranges above; a number outside every range stays with the talker's system
// (Unknown for GN).
GnssSystem satelliteSystem(GnssSystem talker, int number);

// NMEA 4.11 system id of GSA and GSV: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou, 5 QZSS,
// 6 NavIC. Unknown for anything else.
GnssSystem systemOfNmeaSystemId(int systemId);

// "GPS", "SBAS", "GLONASS", "Galileo", "BeiDou", "QZSS", "NavIC", "other", "unknown".
const char* gnssSystemName(GnssSystem system);

// One-letter mark as used in RINEX: G, S, R, E, C, J, I; 'O' for other, '?' unknown.
char gnssSystemLetter(GnssSystem system);

// NMEA 4.11 signal id of a system ("L1 C/A", "L5 Q", "E1", "B1I", ...); nullptr when the id
// is 0 (not given) or not known for that system.
const char* gnssSignalName(GnssSystem system, int signalId);
