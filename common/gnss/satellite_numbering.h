// One numbering for every satellite, whatever scheme the receiver used.
//
// Receivers number the same satellite in several ways: BeiDou 8 is "8" under a BeiDou
// talker or NMEA system id 4, "208" in a mixed range, "408" on some u-blox firmware;
// GLONASS slot 3 is "67"; SBAS 133 is "46"; QZSS 193 is "1" under its system id; Galileo
// 11 is "311" in an extended range. Both decoders turn every number into a SatelliteId at
// their edge, so a GSA and a GSV of one receiver always name a satellite alike, and the
// displays show the system's own PRN with the system beside it ("C8", "R3", "S133", "J1").
//
// The internal PRN of each system: GPS 1-32, SBAS 120-158, GLONASS slot 1-32, Galileo
// 1-36, BeiDou 1-63, QZSS 1-10, NavIC 1-14. A number outside every known range keeps its
// value (and the system it was declared with), so nothing a receiver sends is lost.
#pragma once

#include <cstdint>

#include "gnss_system.h"

struct SatelliteId {
    GnssSystem system;
    uint16_t prn;  // the system's own number; 0 for no satellite
};

inline bool operator==(const SatelliteId& a, const SatelliteId& b)
{
    return a.system == b.system && a.prn == b.prn;
}

// Satellite `number` as written in a GSV or GSA whose talker or system id says `declared`.
// A GPS or mixed ("GN", Unknown) declaration goes by the mixed ranges: 1-32 GPS, 33-64 SBAS
// (120-151), 65-96 GLONASS, 120-158 SBAS, 193-200 QZSS, 201-263 BeiDou, 301-336 Galileo,
// 401-463 BeiDou. Another system keeps its satellites and only folds its own offsets back.
// Numbers of 0 or below give {declared, 0}.
SatelliteId normalizedSatellite(GnssSystem declared, int number);

// True when `number` is one some receiver gives a satellite of `system` under that
// system's own declaration (talker or system id).
bool numberFitsSystem(GnssSystem system, int number);
